#!/usr/bin/env python3
"""Images for the homebrew test cartridge, and readers for the files real
emulators write of it. Used by scripts/make-emulator-files and
scripts/emulator-check; see tests/data/emulators/README.md.

  emufiles.py images sf1|sf2 DEMO_STATE OUTDIR   ram.bin + battery.bin
  emufiles.py checksum ROM                        fixes the header checksum
  emufiles.py kind FILE                           blastem-native, gst, mednafen,
                                                  ares, packed-battery,
                                                  ares-battery or image-battery
  emufiles.py describe FILE...                    prints where things sit
  emufiles.py verify FILE sf1|sf2 IMAGES_DIR      file holds the images?
  emufiles.py compare INPUT STATE [BATTERY]       emulator kept INPUT?
  emufiles.py expect ORIGINAL STATE [--slot N] EDIT...
                                                  the EDITs, and nothing else,
                                                  are in the emulator's memory

Addresses: "RAM offset a" is $FF0000 + a; "packed index k" is battery
address $200001 + 2k, the layout of BlastEm's save.sram.
"""
import gzip
import struct
import sys
from collections import namedtuple
from dataclasses import dataclass
from pathlib import Path
from typing import List, Optional

RAM_SIZE = 0x10000
PACKED_SIZE = 8192
GST_RAM = 0x2478
CHECK_FILL = 0xC4  # what the checking cartridge leaves in RAM
VERDICT = 0x2000  # where it leaves its power-on check of battery RAM
VERDICT_DONE = 0x5A


def Packed(address):
    return (address - 0x200001) // 2


@dataclass
class Game:
    """Where a game keeps its party in RAM and its slots in battery RAM
    (packed indexes)."""

    key: str
    roster: int
    record: int
    records: int
    gold: int
    caravan: Optional[int]
    slot_ram: int  # a slot is a copy of RAM from here
    slot_size: int
    slots: List[int]
    sums: List[int]
    text: bytes
    text_at: int
    text_sum: Optional[int]
    flags_at: int  # Shining Force keeps a copy of the flags right after


SF2 = Game(
    key="sf2", roster=0xE800, record=56, records=30, gold=0xF600, caravan=0xF644,
    slot_ram=0xE800, slot_size=4016,
    slots=[Packed(0x2000B1), Packed(0x20203B)], sums=[Packed(0x202037), Packed(0x202039)],
    text=b"Taguchi New Supra", text_at=Packed(0x202011), text_sum=None, flags_at=Packed(0x202035),
)
SF1 = Game(
    key="sf1", roster=0x9C92, record=40, records=31, gold=0x9C8E, caravan=None,
    slot_ram=0x9C00, slot_size=2230,
    slots=[Packed(a) for a in (0x200231, 0x201429, 0x202621)],
    sums=[Packed(a) + 2230 for a in (0x200231, 0x201429, 0x202621)],
    text=b"YASUHIROHIROKOinSERA ", text_at=Packed(0x200201), text_sum=Packed(0x20022B),
    flags_at=Packed(0x20022D),
)
GAMES = {"sf1": SF1, "sf2": SF2}


def Sum8(data):
    return sum(data) & 0xFF


# ---------------------------------------------------------------- images


def PartyRanges(game):
    """RAM ranges that hold the party; everything else is filler."""
    ranges = [(game.roster, game.roster + game.record * game.records), (game.gold, game.gold + 4)]
    if game.caravan is not None:
        ranges.append((game.caravan, game.caravan + 2 + 64))
    return ranges


def MakeRam(game, demo):
    ram = bytearray(demo[GST_RAM : GST_RAM + RAM_SIZE])
    # The demo state fills with 0x00-0x3F; shifted by one the filler is never
    # zero and still never spells a name.
    party = PartyRanges(game)
    for a in range(RAM_SIZE):
        if not any(lo <= a < hi for lo, hi in party):
            ram[a] += 1
    if game is SF1:  # the demo stops at record 29; record 30 (Nova) stays empty
        nova = game.roster + 30 * game.record
        ram[nova : nova + game.record] = bytes(game.record)
    return ram


def PutSlot(battery, game, index, data):
    start = game.slots[index]
    battery[start : start + game.slot_size] = data
    battery[game.sums[index]] = Sum8(data)


def SetGold(slot, game, gold):
    at = game.gold - game.slot_ram
    slot[at : at + 4] = struct.pack(">I", gold)


def SetLevel(slot, game, member, level):
    slot[game.roster - game.slot_ram + member * game.record + 11] = level


def MakeBattery(game, ram):
    battery = bytearray(PACKED_SIZE)
    base = bytes(ram[game.slot_ram : game.slot_ram + game.slot_size])
    battery[game.text_at : game.text_at + len(game.text)] = game.text
    if game is SF2:
        # Both slots in use; slot 2 has more gold and BOWIE at level 9.
        PutSlot(battery, game, 0, base)
        second = bytearray(base)
        SetGold(second, game, 3070)
        SetLevel(second, game, 0, 9)
        PutSlot(battery, game, 1, second)
        battery[game.flags_at] = 0x03
    else:
        # Slots 1 and 3 in use; slot 2's flag is clear and its bytes are an
        # older game (120 gold, Max at level 1) with a matching checksum.
        PutSlot(battery, game, 0, base)
        stale = bytearray(base)
        SetGold(stale, game, 120)
        SetLevel(stale, game, 0, 1)
        PutSlot(battery, game, 1, stale)
        third = bytearray(base)
        SetGold(third, game, 4321)
        SetLevel(third, game, 0, 12)
        PutSlot(battery, game, 2, third)
        battery[game.text_sum] = Sum8(game.text)
        battery[game.flags_at] = battery[game.flags_at + 1] = 0x0A
    return battery


def Images(key, demo_path, outdir):
    game = GAMES[key]
    ram = MakeRam(game, Path(demo_path).read_bytes())
    out = Path(outdir)
    out.mkdir(parents=True, exist_ok=True)
    (out / "ram.bin").write_bytes(ram)
    (out / "battery.bin").write_bytes(MakeBattery(game, ram))


def FixChecksum(rom_path):
    rom = bytearray(Path(rom_path).read_bytes())
    if len(rom) % 2:
        rom.append(0)
    words = struct.unpack(">%dH" % ((len(rom) - 0x200) // 2), rom[0x200:])
    rom[0x18E:0x190] = struct.pack(">H", sum(words) & 0xFFFF)
    Path(rom_path).write_bytes(rom)


# ---------------------------------------------------------------- readers


class Parsed:
    """What a file holds: kind, RAM and/or packed battery bytes, notes."""

    def __init__(self, kind, state=True):
        self.kind, self.state = kind, state
        self.ram, self.ram_at, self.battery, self.notes = None, None, None, []


def ReadBlastem(data):
    p = Parsed("BlastEm native state")
    p.notes.append("ident %s" % data[:8].hex(" "))
    pos = 8
    sections = []
    while pos + 6 <= len(data):
        sid, size = struct.unpack(">HI", data[pos : pos + 6])
        sections.append("%d@0x%X(%d)" % (sid, pos, size))
        if pos + 6 + size > len(data):
            raise ValueError("section %d runs past the end" % sid)
        if sid == 10:
            p.notes.append("RAM section payload starts with byte %d" % data[pos + 6])
            p.ram_at = pos + 7
            p.ram = data[p.ram_at : p.ram_at + RAM_SIZE]
        pos += 6 + size
    if pos != len(data):
        raise ValueError("%d stray bytes after the last section" % (len(data) - pos))
    p.notes.append("sections id@offset(size): " + " ".join(sections))
    return p


def ReadGst(data):
    p = Parsed("GST state")
    p.notes.append("ident %s, size %d" % (data[:5].hex(" "), len(data)))
    p.ram_at, p.ram = GST_RAM, data[GST_RAM : GST_RAM + RAM_SIZE]
    return p


def ReadMednafen(data, raw):
    p = Parsed("Mednafen state")
    if raw[:2] == b"\x1f\x8b":
        flags, mtime, xfl, os_ = raw[3], struct.unpack("<I", raw[4:8])[0], raw[8], raw[9]
        p.kind += " (gzip)"
        p.notes.append(
            "gzip: method %d flags 0x%02X mtime %d xfl %d os %d, %d bytes -> %d"
            % (raw[2], flags, mtime, xfl, os_, len(raw), len(data))
        )
    else:
        p.kind += " (plain)"
    version, total, width, height = struct.unpack("<IIII", data[16:32])
    p.notes.append(
        "header: version 0x%08X, length field %d (stream %d), preview %dx%d"
        % (version, total, len(data), width, height)
    )
    pos = 32 + width * height * 3
    sections = []
    while pos + 36 <= len(data):
        name = data[pos : pos + 32].rstrip(b"\0").decode("latin-1")
        size = struct.unpack("<I", data[pos + 32 : pos + 36])[0]
        body, end = pos + 36, pos + 36 + size
        entries = []
        while body < end:
            n = data[body]
            ename = data[body + 1 : body + 1 + n].rstrip(b"\0").decode("latin-1")
            esize = struct.unpack("<I", data[body + 1 + n : body + 5 + n])[0]
            at = body + 5 + n
            if name == "MAIN" and ename == "work_ram":
                p.ram_at, p.ram = at, data[at : at + esize]
            if name == "CARTBOARD" and ename == "sram":
                p.battery = data[at + 1 : at + esize : 2]
                p.notes.append("CARTBOARD sram: %d bytes at 0x%X" % (esize, at))
            entries.append(ename)
            body = at + esize
        sections.append("%s@0x%X(%d)" % (name, pos, size))
        if name in ("MAIN", "CARTBOARD"):
            p.notes.append("%s entries: %s" % (name, " ".join(entries)))
        pos = end
    p.notes.append("sections name@offset(size): " + " ".join(sections))
    if pos != len(data):
        p.notes.append("%d bytes after the last section" % (len(data) - pos))
    return p


ARES_HEADER = 4 + 1 + 16 + 512  # "BST1", synchronised flag, version, description
ARES_THREAD = 24  # frequency, scalar, clock: little-endian u64 each
ARES_STACK = 16384 * 8  # a 64-bit host's coroutine stack, in unsynchronised states
ARES_M68000 = 88  # d0-d7, a0-a7, sp, pc, 8 flag bytes, irc, ir, ird, stop, reset


def AresThread(data, at):
    """Is there a thread record at AT? ares stores its frequency and the
    scalar 2^63-1 divided by it."""
    if at + ARES_THREAD > len(data):
        return None
    frequency, scalar = struct.unpack_from("<QQ", data, at)
    return frequency if frequency and scalar == ((1 << 63) - 1) // frequency else None


def ReadAres(data):
    """ares: the header, the cartridge (its thread, then its board's state,
    whose size the file does not give), the bus (u32), then the 68000: its
    registers, its thread, and RAM as little-endian words. The 68000's record
    is found where its thread's frequency (about 7.6 MHz) stands."""
    p = Parsed("ares state")
    synchronised = data[4]
    version = data[5:21].split(b"\0")[0].decode("latin-1")
    p.notes.append("version %r, synchronised %d, %d bytes" % (version, synchronised, len(data)))
    thread = ARES_THREAD + (0 if synchronised else ARES_STACK + 1)
    if AresThread(data, ARES_HEADER) is None:
        raise ValueError("no cartridge thread after the header")
    board = ARES_HEADER + thread
    for cpu in range(board + 4, len(data) - thread - RAM_SIZE + 1):
        frequency = AresThread(data, cpu + ARES_M68000)
        if frequency and 7_000_000 < frequency < 8_000_000:
            break
    else:
        raise ValueError("no 68000 record")
    size = cpu - 4 - board
    p.notes.append("board state 0x%X (%d bytes), 68000 at 0x%X, clock %d Hz" % (board, size, cpu, frequency))
    p.ram_at = cpu + ARES_M68000 + thread
    p.ram = bytes(data[p.ram_at + (a ^ 1)] for a in range(RAM_SIZE))
    if size == PACKED_SIZE + 6:  # the linear board's odd-byte RAM, then its six flags
        p.battery = data[board : board + PACKED_SIZE]
        p.notes.append("battery RAM at 0x%X, flags %s" % (board, data[board + PACKED_SIZE : cpu - 4].hex(" ")))
    p.notes.append("RAM little-endian words: byte a at 0x%X + (a ^ 1)" % p.ram_at)
    return p


def ReadBattery(data):
    if len(data) == PACKED_SIZE:
        p = Parsed("packed battery save (odd bytes)", state=False)
        p.battery = data
        return p
    p = Parsed("address-image battery save", state=False)
    even = set(data[0::2])
    p.notes.append("%d bytes; even bytes hold %s" % (len(data), sorted("0x%02X" % b for b in even)))
    p.battery = data[1::2]
    return p


def Kind(path):
    """The file's kind from its first bytes only, so damaged files still go
    to the emulator that owns them; ares's battery save, laid out as BlastEm's,
    is told by its name (ROMNAME.ram)."""
    opener = gzip.open if Path(path).read_bytes()[:2] == b"\x1f\x8b" else open
    with opener(path, "rb") as f:
        head = f.read(8)
    for magic, key in ((b"BLSTSZ", "blastem-native"), (b"GST", "gst"), (b"MDFNSVST", "mednafen"), (b"BST1", "ares")):
        if head.startswith(magic):
            return key
    size = Path(path).stat().st_size
    if size == PACKED_SIZE:
        return "ares-battery" if Path(path).suffix == ".ram" else "packed-battery"
    if size == 2 * PACKED_SIZE:
        return "image-battery"
    raise ValueError("%s: unknown kind of file (%d bytes)" % (path, size))


def Read(path):
    raw = Path(path).read_bytes()
    try:
        data = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else raw
    except (OSError, EOFError) as e:
        raise ValueError("%s: %s" % (path, e))
    if data.startswith(b"BLSTSZ"):
        return ReadBlastem(data)
    if data.startswith(b"GST"):
        return ReadGst(data)
    if data.startswith(b"MDFNSVST"):
        return ReadMednafen(data, raw)
    if data.startswith(b"BST1"):
        return ReadAres(data)
    if len(data) in (PACKED_SIZE, 2 * PACKED_SIZE):
        return ReadBattery(data)
    raise ValueError("%s: unknown kind of file (%d bytes)" % (path, len(raw)))


def GuessGame(p):
    if p.battery is not None:
        for game in GAMES.values():
            if p.battery[game.text_at : game.text_at + len(game.text)] == game.text:
                return game
    if p.ram is not None:
        for game in (SF2, SF1):
            if 0x41 <= p.ram[game.roster] <= 0x5A:
                return game
    return None


# ---------------------------------------------------------------- checks


def Name(record):
    return record[:10].rstrip(b"\0").decode("latin-1")


def Gold(ram_or_slot, at):
    return struct.unpack(">I", ram_or_slot[at : at + 4])[0]


def BatteryProblems(game, battery):
    """Recomputes every checksum and flag the game checks at power-on."""
    problems = []
    if battery[game.text_at : game.text_at + len(game.text)] != game.text:
        problems.append("check text missing")
    flags = battery[game.flags_at]
    if game is SF1:
        if battery[game.text_sum] != Sum8(game.text):
            problems.append("text checksum 0x%02X" % battery[game.text_sum])
        if battery[game.flags_at + 1] != flags:
            problems.append("flag copy differs")
    for i, start in enumerate(game.slots):
        slot = battery[start : start + game.slot_size]
        if battery[game.sums[i]] != Sum8(slot):
            problems.append("slot %d checksum 0x%02X, sum 0x%02X" % (i + 1, battery[game.sums[i]], Sum8(slot)))
    return problems


def SlotBit(game, index):
    return 1 << (index if game is SF2 else index + 1)


def DescribeSlots(game, battery):
    flags = battery[game.flags_at]
    lines = []
    for i, start in enumerate(game.slots):
        bit = SlotBit(game, i)
        slot = battery[start : start + game.slot_size]
        first = slot[game.roster - game.slot_ram :]
        lines.append(
            "slot %d at packed 0x%X (address $%06X): %s, gold %d, %s level %d"
            % (
                i + 1,
                start,
                0x200001 + 2 * start,
                "in use" if flags & bit else "flag clear",
                Gold(slot, game.gold - game.slot_ram),
                Name(first),
                first[11],
            )
        )
    return lines


def Describe(path):
    p = Read(path)
    game = GuessGame(p)
    print("%s: %s, %d bytes" % (path, p.kind, Path(path).stat().st_size))
    for note in p.notes:
        print("  " + note)
    if p.ram is not None:
        print("  RAM at 0x%X (%d bytes)" % (p.ram_at, len(p.ram)), end="")
        if game:
            print(
                ", %s roster at 0x%X: %s..., gold %d"
                % (game.key, p.ram_at + game.roster, Name(p.ram[game.roster :]), Gold(p.ram, game.gold)),
                end="",
            )
        print()
    if p.battery is not None and game:
        for line in DescribeSlots(game, p.battery):
            print("  " + line)
        problems = BatteryProblems(game, p.battery)
        print("  checksums and flags: " + ("; ".join(problems) if problems else "all valid"))


def Verify(path, key, images):
    game = GAMES[key]
    p = Read(path)
    ram = Path(images, "ram.bin").read_bytes()
    battery = Path(images, "battery.bin").read_bytes()
    failures = []
    if p.ram is not None:
        if p.ram != ram:
            failures.append("RAM differs from ram.bin")
        if Name(p.ram[game.roster :]) != ("BOWIE" if game is SF2 else "Max"):
            failures.append("no leader at the roster")
    if p.battery is not None:
        if p.battery != battery:
            failures.append("battery bytes differ from battery.bin")
        failures += BatteryProblems(game, p.battery)
    if p.ram is None and p.battery is None:
        failures.append("neither RAM nor battery found")
    for f in failures:
        print("%s: %s" % (path, f), file=sys.stderr)
    return not failures


def RegionName(game, a):
    """Names a RAM offset for the difference listing."""
    if game.roster <= a < game.roster + game.record * game.records:
        r, f = divmod(a - game.roster, game.record)
        return "roster record %d +%d" % (r, f)
    if game.gold <= a < game.gold + 4:
        return "gold +%d" % (a - game.gold)
    if game.caravan is not None and game.caravan <= a < game.caravan + 66:
        return "caravan +%d" % (a - game.caravan)
    return "outside the party"


def ListDifferences(label, want, got, namer, limit=40):
    """Prints differing bytes, those inside the party first."""
    diffs = [i for i in range(min(len(want), len(got))) if want[i] != got[i]]
    diffs.sort(key=lambda i: namer(i) == "outside the party")
    if len(want) != len(got):
        print("%s: sizes differ (%d, %d)" % (label, len(want), len(got)))
    for i in diffs[:limit]:
        print("%s 0x%04X (%s): input 0x%02X, emulator 0x%02X" % (label, i, namer(i), want[i], got[i]))
    if len(diffs) > limit:
        print("%s: %d more differences" % (label, len(diffs) - limit))
    return not diffs and len(want) == len(got)


def PackedName(k):
    return "address $%06X" % (0x200001 + 2 * k)


def Check(label, want, got, namer):
    same = ListDifferences(label, want, got, namer)
    print("%s: %s" % (label, "equal" if same else "differs"))
    return same


def PowerOnCheck(game, verdict):
    """Reads the checking cartridge's verdict on the battery RAM it saw: what
    the game itself would accept at power-on, computed on the 68000."""
    if verdict[15] != VERDICT_DONE:
        print("power-on check: the checking cartridge left no verdict")
        return False
    problems = []
    code = {1: SF1, 2: SF2}.get(verdict[0])
    if code is None:
        problems.append("no check text: the game would wipe battery RAM")
    elif code is not game:
        problems.append("the check text is %s's, not %s's" % (code.key, game.key if game else "?"))
    else:
        if not verdict[1]:
            problems.append("the text's checksum is wrong: the game would wipe battery RAM")
        if not verdict[2]:
            problems.append("the flag bytes differ: the game would wipe battery RAM")
        for i in range(len(code.slots)):
            if verdict[4] & (1 << i):
                problems.append("slot %d is in use but its checksum is not the sum 0x%02X" % (i + 1, verdict[5 + i]))
    used = [i + 1 for i in range(len(game.slots)) if verdict[3] & SlotBit(game, i)] if game else []
    print(
        "power-on check on the 68000: %s (flags 0x%02X, slots in use %s)"
        % ("; ".join(problems) if problems else "the game accepts it", verdict[3], used or "none")
    )
    return not problems


def Compare(input_path, state_path, battery_path=None):
    """Does the emulator's new state (and rewritten battery file) hold what
    INPUT held? For a battery input the checking cartridge's copy of battery
    RAM at the start of the state's RAM stands for what the 68000 read."""
    want, got = Read(input_path), Read(state_path)
    if got.ram is None:
        print("no RAM in %s" % state_path)
        return False
    game = GuessGame(want)
    results = []
    if want.state:
        if want.ram is None:
            print("%s holds no RAM where its format keeps it" % input_path)
            results.append(False)
        else:
            namer = (lambda a: RegionName(game, a)) if game else (lambda a: "")
            results.append(Check("RAM", want.ram, got.ram, namer))
        if got.ram[VERDICT + 16 :] == bytes([CHECK_FILL]) * (RAM_SIZE - VERDICT - 16):
            print("the RAM is the checking cartridge's own: the emulator did not load the file")
    else:
        results.append(Check("battery as the 68000 read it", want.battery, got.ram[:PACKED_SIZE], PackedName))
        results.append(PowerOnCheck(game, got.ram[VERDICT : VERDICT + 16]))
    if want.battery is not None and got.battery is not None:
        results.append(Check("battery RAM in the state", want.battery, got.battery, PackedName))
    if battery_path:
        results.append(Check("battery file written at exit", want.battery, Read(battery_path).battery, PackedName))
    return all(results)


# ---------------------------------------------------------------- edits

# The record fields an edit may name, written down from the games' own memory
# maps rather than taken from Tavrel, so that a wrong offset there cannot hide
# here too: offset in the record, width, and for slot bytes the bits of the
# value (mask, shift, added to what the bits hold).
Field = namedtuple("Field", "offset width mask shift bias", defaults=(None, 0, 0))
RECORD_FIELDS = {
    "sf2": {
        "level": Field(11, 1),
        "hp_max": Field(12, 2),
        "hp_now": Field(14, 2),
        "exp": Field(48, 1),
        **{"item%d" % k: Field(33 + 2 * k, 1, 0x7F) for k in range(4)},
        **{"item%d_equipped" % k: Field(33 + 2 * k, 1, 0x80, 7) for k in range(4)},
        **{"spell%d" % k: Field(40 + k, 1, 0x3F) for k in range(4)},
        **{"spell%d_level" % k: Field(40 + k, 1, 0xC0, 6, 1) for k in range(4)},
    },
    "sf1": {
        "level": Field(11, 1),
        "hp_max": Field(18, 2),
        "hp_now": Field(20, 2),
        "exp": Field(17, 1),
        **{"item%d" % k: Field(26 + k, 1, 0x3F) for k in range(4)},
        **{"item%d_equipped" % k: Field(26 + k, 1, 0x80, 7) for k in range(4)},
        **{"spell%d" % k: Field(30 + k, 1, 0x3F) for k in range(4)},
        **{"spell%d_level" % k: Field(30 + k, 1, 0xC0, 6, 1) for k in range(4)},
    },
}
ROSTER_RECORDS = 30  # what the repairs touch


def Targets(game, edit):
    """The fields one EDIT names, as (label, RAM address, Field, value).
    EDIT is "RECORD FIELD=VALUE..." (party fields: gold, caravanK) or
    "prepare", the repair that gives every record 99 experience."""
    words = edit.split()
    if words == ["prepare"]:
        exp = RECORD_FIELDS[game.key]["exp"]
        return [("record %d exp" % r, game.roster + r * game.record, exp, 99) for r in range(ROSTER_RECORDS)]
    record, targets = int(words[0]), []
    for assignment in words[1:]:
        name, value = assignment.split("=")
        value = int(value, 0)
        if name == "gold":
            targets.append(("gold", game.gold, Field(0, 4), value))
        elif name.startswith("caravan") and game.caravan is not None:
            k = int(name[len("caravan") :])
            targets.append((name, game.caravan + 2 + k, Field(0, 1), value))
        elif name in RECORD_FIELDS[game.key]:
            field = RECORD_FIELDS[game.key][name]
            targets.append(("record %d %s" % (record, name), game.roster + record * game.record, field, value))
        else:
            raise ValueError("the check knows no field %r in %s" % (name, game.key))
    return targets


def FieldValue(memory, at, field):
    raw = int.from_bytes(memory[at + field.offset : at + field.offset + field.width], "big")
    return raw if field.mask is None else ((raw & field.mask) >> field.shift) + field.bias


class SlotMemory:
    """A battery slot addressed as the RAM it is a copy of."""

    def __init__(self, game, battery, index):
        self.start, self.end = game.slots[index], game.slots[index] + game.slot_size
        self.battery, self.base = battery, game.slot_ram

    def __getitem__(self, key):
        lo, hi = key.start - self.base, key.stop - self.base
        if lo < 0 or self.start + hi > self.end:
            raise ValueError("RAM 0x%X-0x%X lies outside the battery slot" % (key.start, key.stop))
        return self.battery[self.start + lo : self.start + hi]

    def Packed(self, address):
        return self.start + address - self.base


def Expect(original_path, state_path, args):
    """Each EDIT's value must be in the memory the emulator loaded, at the
    game's own address; ORIGINAL must have held another value there; and no
    other byte may differ from ORIGINAL's (for a battery save: but the
    edited slot's checksum)."""
    slot = None
    if args[:1] == ["--slot"]:
        slot, args = int(args[1]), args[2:]
    before, after = Read(original_path), Read(state_path)
    game = GuessGame(before)
    if game is None or not args:
        raise ValueError("%s: no game recognised, or no edit named" % original_path)
    if slot is None:
        old, new = before.ram, after.ram
        old_view, new_view, to_index = old, new, lambda a: a
        allowed = set()
    else:
        old, new = before.battery, after.ram[:PACKED_SIZE]
        old_view, new_view = SlotMemory(game, old, slot - 1), SlotMemory(game, new, slot - 1)
        to_index = old_view.Packed
        allowed = {game.sums[slot - 1]}
    ok = True
    for edit in args:
        lines = []
        for label, at, field, want in Targets(game, edit):
            was, got = FieldValue(old_view, at, field), FieldValue(new_view, at, field)
            verdict = "ok"
            if got != want:
                verdict, ok = "WRONG: the emulator holds %d" % got, False
            elif was == want:
                verdict, ok = "UNCHANGED: the original held it already", False
            lines.append("%s = %d (was %d): %s" % (label, want, was, verdict))
            allowed.update(to_index(at + field.offset + i) for i in range(field.width))
        if edit == "prepare" and all(line.endswith(": ok") for line in lines):
            lines = ["prepare: every record's exp = 99: ok"]
        print("\n".join(lines))
    stray = [i for i in range(len(old)) if old[i] != new[i] and i not in allowed]
    for i in stray[:20]:
        print("changed outside the named fields: 0x%04X: 0x%02X -> 0x%02X" % (i, old[i], new[i]))
    return ok and not stray


def main(argv):
    cmd, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    if cmd == "images" and len(args) == 3:
        Images(*args)
    elif cmd == "checksum" and len(args) == 1:
        FixChecksum(args[0])
    elif cmd == "kind" and len(args) == 1:
        print(Kind(args[0]))
    elif cmd == "describe" and args:
        for path in args:
            Describe(path)
    elif cmd == "verify" and len(args) == 3:
        return 0 if Verify(*args) else 1
    elif cmd == "compare" and len(args) in (2, 3):
        return 0 if Compare(*args) else 1
    elif cmd == "expect" and len(args) >= 3:
        return 0 if Expect(args[0], args[1], args[2:]) else 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (ValueError, OSError, EOFError, IndexError, struct.error) as e:
        print("error: %s" % e, file=sys.stderr)
        sys.exit(1)
