# shellcheck shell=bash
# Sourced by scripts/make-emulator-files and scripts/emulator-check: builds the
# homebrew test cartridges (tools/homebrew) and drives Debian's BlastEm,
# Mednafen and ares on a private virtual display, each run with its own scratch HOME.
# Keys go in through XTEST, held for a moment: both emulators poll input once
# a frame and miss a press shorter than that.
source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

emu_out=${TAVREL_BUILD:-$tavrel_root/build}/emulators
emu_scratch=
emu_xvfb=
emu_pid=
emu_log=

emu_tool() {
    python3 "$tavrel_root/tools/homebrew/emufiles.py" "$@"
}

emu_setup() {
    tavrel_install blastem mednafen ares binutils-m68k-linux-gnu xvfb xauth xdotool x11-utils python3
    mkdir -p "$emu_out"
    emu_scratch=$(mktemp -d)
    trap emu_cleanup EXIT
    local fd_file="$emu_scratch/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >"$emu_scratch/xvfb.log" 2>&1 &
    emu_xvfb=$!
    for _ in $(seq 50); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    [ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
    DISPLAY=:$(cat "$fd_file")
    export DISPLAY
}

emu_cleanup() {
    set +e
    emu_stop
    [ -n "$emu_xvfb" ] && kill "$emu_xvfb" 2>/dev/null && wait "$emu_xvfb"
    rm -rf "$emu_scratch"
}

# Assembles a cartridge: emu_assemble OUT.bin [IMAGES_DIR | --check].
emu_assemble() {
    local rom=$1 obj=${1%.bin}.o
    local flags=(-I "${2:-.}")
    [ "${2:-}" = --check ] && flags=(--defsym CHECK=1)
    m68k-linux-gnu-as -m68000 "${flags[@]}" -o "$obj" "$tavrel_root/tools/homebrew/tavrel_rom.s"
    m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat binary -o "$rom" "$obj"
    emu_tool checksum "$rom"
}

# The checking cartridge: $emu_out/tavrel-check.bin.
emu_build_check_rom() {
    emu_assemble "$emu_out/tavrel-check.bin" --check
}

# Party cartridges $emu_out/tavrel-sf1.bin and -sf2.bin; their RAM and battery
# images land in $emu_out/sf1 and $emu_out/sf2.
emu_build_game_roms() {
    local build=${TAVREL_BUILD:-$tavrel_root/build}
    cmake -S "$tavrel_root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target tavrel-make-demo
    local game
    for game in sf1 sf2; do
        rm -f "$emu_out/demo-$game.gs0"
        "$build/bin/tavrel-make-demo" "$emu_out/demo-$game.gs0" "$game"
        emu_tool images "$game" "$emu_out/demo-$game.gs0" "$emu_out/$game"
        emu_assemble "$emu_out/tavrel-$game.bin" "$emu_out/$game"
    done
}

# A fresh HOME for the next emulator run; prints its path.
emu_new_home() {
    local home
    home=$(mktemp -d "$emu_scratch/home.XXXX")
    mkdir -p "$home/.cache"
    echo "$home"
}

emu_env() {
    local home=$1
    shift
    env HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CACHE_HOME="$home/.cache" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@"
}

# Waits until the emulator's window shows, gives it the keyboard and lets the
# cartridge run for a second.
emu_focus() {
    local class=$1 id=
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no $class window" >&2; return 1; }
    xdotool mousemove 0 0 windowfocus --sync "$id"
    sleep 1
}

emu_press() {
    local key
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.15
        xdotool keyup "$key"
        sleep 0.15
    done
}

emu_wait_file() {
    local file=$1
    for _ in $(seq 100); do
        [ -s "$file" ] && { sleep 0.5; return 0; }
        sleep 0.1
    done
    echo "the emulator did not write $(basename "$file"); its last output:" >&2
    tail -n 5 "$emu_log" | tr -d '\r' >&2
    return 1
}

# Waits for the emulator to end on its own, as after its exit command.
emu_wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$emu_pid" 2>/dev/null || { emu_pid=; return 0; }
        sleep 0.1
    done
    echo "the emulator did not exit" >&2
    return 1
}

# Ends a run that is still going (after a failure); the emulators ignore
# SIGTERM while a frame is pending, so the second try is SIGKILL.
emu_stop() {
    [ -n "$emu_pid" ] || return 0
    local pids
    mapfile -t pids < <(pgrep -P "$emu_pid" || true)
    pids+=("$emu_pid")
    kill "${pids[@]}" 2>/dev/null || true
    sleep 1
    local pid
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    done
    emu_pid=
    return 0
}

# BlastEm warns through message boxes unless stderr is a terminal, so it runs
# under script(1). emu_blastem HOME ROM [ARGS...]; its files then sit in
# HOME/.local/share/blastem/ROMNAME/.
emu_blastem() {
    local home=$1
    shift
    emu_log=$home/blastem.log
    emu_env "$home" script -qfec "$(printf '%q ' /usr/games/blastem "$@")" /dev/null >"$emu_log" 2>&1 &
    emu_pid=$!
    emu_focus blastem
}

# BlastEm's config with the state format changed: emu_blastem_format HOME gst.
emu_blastem_format() {
    mkdir -p "$1/.config/blastem"
    sed "s/^\([[:space:]]*state_format\) native/\1 $2/" /etc/blastem/default.cfg \
        >"$1/.config/blastem/blastem.cfg"
}

# Backquote saves quicksave.state (or .gst); BlastEm defers it until the Z80
# is running.
emu_blastem_save() {
    emu_press grave
    emu_wait_file "$1"
}

# Esc opens the menu; Exit is its last entry. A clean exit writes save.sram.
emu_blastem_exit() {
    emu_press Escape Down Down Down Down Down Down Down Down Return
    emu_wait_exit
}

# emu_mednafen HOME ROM [ARGS...]; states in HOME/.mednafen/mcs, battery
# saves in HOME/.mednafen/sav, both named ROMNAME.MD5.
emu_mednafen() {
    local home=$1
    shift
    emu_log=$home/mednafen.log
    emu_env "$home" /usr/games/mednafen -sound 0 "$@" >"$emu_log" 2>&1 &
    emu_pid=$!
    emu_focus mednafen
}

# Esc quits and writes the battery save.
emu_mednafen_exit() {
    emu_press Escape
    emu_wait_exit
}

emu_md5() {
    md5sum "$1" | cut -d' ' -f1
}

# ares keeps its settings in ~/.local/share/ares/settings.bml and has no keys
# bound to its hotkeys: this one draws nothing, plays nothing, reads the
# keyboard through Xlib (so XTEST presses reach it) and binds F2 to save the
# state slot, F4 to load it, F6 to move to the next slot and F10 to quit.
# Keys are named by Xlib keyboard index: Escape 0, F1 1, F2 2 and so on.
emu_ares_settings() {
    mkdir -p "$1/.local/share/ares"
    cat >"$1/.local/share/ares/settings.bml" <<'EOF'
Video
  Driver: None
Audio
  Driver: None
Input
  Driver: Xlib
  Defocus: Allow
Hotkey
  SaveState: 0x1/0/2
  LoadState: 0x1/0/4
  IncrementStateSlot: 0x1/0/6
  QuitEmulator: 0x1/0/10
EOF
}

# emu_ares HOME ROM: ares writes its states (ROMNAME.bs1, .bs2...) and the
# battery save (ROMNAME.ram) next to ROM, so ROM should sit in a scratch
# folder. Its window shows before the cartridge starts: a state taken in the
# first second can come before the cartridge filled RAM.
emu_ares() {
    local home=$1
    emu_ares_settings "$home"
    emu_log=$home/ares.log
    emu_env "$home" ares "$2" >"$emu_log" 2>&1 &
    emu_pid=$!
    emu_focus ares
    sleep 2
}

# emu_ares_rom ROM DEST: ares takes no cartridge under 2 KiB, which the
# checking cartridge is; the copy is padded with zeros and its header
# checksum fixed.
emu_ares_rom() {
    cp "$1" "$2"
    if [ "$(stat -c %s "$2")" -lt 2048 ]; then
        truncate -s 2048 "$2"
        emu_tool checksum "$2"
    fi
}

# F10 quits; the battery save is written as the cartridge unloads.
emu_ares_exit() {
    emu_press F10
    emu_wait_exit
}
