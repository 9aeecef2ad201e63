| Tavrel's homebrew test cartridge: a tiny Genesis ROM that puts a known
| party into memory so real emulators can write save states and battery
| saves of it.
|
| At power-on it starts the Z80 (BlastEm only takes a state while the Z80
| runs, away from address 0), copies ram.bin (64 KiB) into work RAM $FF0000-$FFFFFF and the packed
| battery.bin (8 KiB) onto the odd addresses $200001-$203FFF, then idles at
| $200 without touching memory again. The idle loop is two instructions:
| BlastEm's recompiler never leaves a lone branch to itself, so the emulator
| would stop answering keys.
|
| Built with CHECK defined it is the checking cartridge instead: it fills work
| RAM with 0xC4, never writes battery RAM, and copies the 8 KiB it reads from
| the odd battery addresses to $FF0000-$FF1FFF, so a state taken afterwards
| shows exactly what the 68000 saw. Both builds idle at the same address, so
| a state from one loads into the other.
|
| Build (scripts/make-emulator-files does this; the images come from
| "tools/homebrew/emufiles.py images"):
|   m68k-linux-gnu-as -m68000 -I DIR_WITH_IMAGES [--defsym CHECK=1] \
|       -o rom.o tools/homebrew/tavrel_rom.s
|   m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat binary -o rom.bin rom.o
| then "emufiles.py checksum rom.bin" fixes the header checksum.

    .equ WORK_RAM, 0xFF0000
    .equ BATTERY, 0x200001
    .equ BATTERY_BYTES, 8192
    .equ Z80_RAM, 0xA00000
    .equ Z80_BUSREQ, 0xA11100
    .equ Z80_RESET, 0xA11200
    .equ SRAM_CTRL, 0xA130F1
    .equ VERSION, 0xA10001
    .equ TMSS, 0xA14000

    .text
| 68000 vectors: nothing uses the stack; every exception idles.
    .long 0x00000000
    .long start
    .rept 62
    .long idle
    .endr

| Cartridge header; battery RAM on the odd bytes of $200001-$203FFF.
    .org 0x100
    .ascii "SEGA MEGA DRIVE "
    .ascii "(C)TAVR 2024.JAN"
    .ascii "TAVREL TEST CARTRIDGE                           "
    .ascii "TAVREL TEST CARTRIDGE                           "
    .ascii "GM TAVREL01-00"
    .word 0                     | checksum, filled in by images.py
    .ascii "J               "
    .long 0, rom_end - 1
    .long 0xFF0000, 0xFFFFFF
    .ascii "RA"
    .byte 0xF8, 0x20
    .long 0x200001, 0x203FFF
    .ascii "            "
    .ascii "                                        "
    .ascii "JUE             "

| The idle loop sits at $200 in both builds.
    .org 0x200
idle:
    nop
    bra.s idle

start:
    move.w #0x2700, %sr
    move.b VERSION, %d0         | models with TMSS want "SEGA" first
    andi.b #0x0F, %d0
    beq.s 1f
    move.l #0x53454741, TMSS

| Z80: take the bus, load "jp $0010" and at $0010 "jr $" into its RAM, pulse
| reset and let it run. BlastEm defers a state while the Z80's PC is 0.
1:  move.w #0x100, Z80_BUSREQ
    move.w #0x100, Z80_RESET
2:  btst #0, Z80_BUSREQ
    bne.s 2b
    move.b #0xC3, Z80_RAM
    move.b #0x10, Z80_RAM + 1
    move.b #0x00, Z80_RAM + 2
    move.b #0x18, Z80_RAM + 0x10
    move.b #0xFE, Z80_RAM + 0x11
    move.w #0, Z80_RESET
    move.w #0, Z80_BUSREQ
    moveq #31, %d0
3:  dbra %d0, 3b
    move.w #0x100, Z80_RESET

    move.b #1, SRAM_CTRL        | battery RAM mapped and writable

.ifdef CHECK
    lea WORK_RAM, %a1
    move.l #0xC4C4C4C4, %d1
    move.w #65536 / 4 - 1, %d0
4:  move.l %d1, (%a1)+
    dbra %d0, 4b
    lea BATTERY, %a0
    lea WORK_RAM, %a1
    move.w #BATTERY_BYTES - 1, %d0
5:  move.b (%a0), (%a1)+
    addq.l #2, %a0
    dbra %d0, 5b
.else
    lea ram_image, %a0
    lea WORK_RAM, %a1
    move.w #65536 / 4 - 1, %d0
4:  move.l (%a0)+, (%a1)+
    dbra %d0, 4b
    lea battery_image, %a0
    lea BATTERY, %a1
    move.w #BATTERY_BYTES - 1, %d0
5:  move.b (%a0)+, (%a1)
    addq.l #2, %a1
    dbra %d0, 5b
.endif
    bra.w idle

.ifndef CHECK
    .balign 4
ram_image:
    .incbin "ram.bin"
battery_image:
    .incbin "battery.bin"
.endif
    .balign 2
rom_end:
