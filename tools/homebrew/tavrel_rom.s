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
| shows exactly what the 68000 saw. Then it checks that copy as the games do
| at power-on and leaves its verdict at $FF2000 (16 bytes):
|   +0  1 Shining Force, 2 Shining Force II: whose check text stands there;
|       0 when neither (the game would wipe battery RAM)
|   +1  1 when the text's checksum byte holds the text's sum (Shining Force;
|       Shining Force II has none)
|   +2  1 when the flag byte equals its copy (Shining Force; none in II)
|   +3  the slot flags
|   +4  bit k set: slot k+1 is flagged in use and its checksum byte is not
|       the sum of its bytes (the game would drop the slot)
|   +5  the sums of slots 1-3, as computed here
|   +15 0x5A once the check has run
| Both builds idle at the same address, so a state from one loads into the
| other.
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
    .equ VERDICT, WORK_RAM + 0x2000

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

| The power-on check of each game's layout, on the copy just taken. Nothing
| here uses the stack: its pointer is 0 and would land in work RAM.
    lea WORK_RAM, %a5           | packed battery bytes
    lea VERDICT, %a6
    moveq #15, %d0
6:  clr.b (%a6,%d0.w)
    dbra %d0, 6b
    lea layouts, %a2
    moveq #1, %d6               | two layouts
layout:
    move.w L_TEXT(%a2), %d0     | the check text, summed as it is compared
    lea (%a5,%d0.w), %a0
    lea L_CHARS(%a2), %a1
    move.w L_TEXT_LEN(%a2), %d0
    moveq #0, %d2
7:  move.b (%a1)+, %d1
    add.b %d1, %d2
    cmp.b (%a0)+, %d1
    bne.w next_layout
    dbra %d0, 7b
    move.b L_GAME + 1(%a2), (%a6)
    move.b #1, 1(%a6)
    move.w L_TEXT_SUM(%a2), %d0
    bmi.s 8f
    cmp.b (%a5,%d0.w), %d2
    beq.s 8f
    clr.b 1(%a6)
8:  move.w L_FLAGS(%a2), %d0
    move.b (%a5,%d0.w), %d3
    move.b %d3, 3(%a6)
    move.b #1, 2(%a6)
    move.w L_FLAGS_COPY(%a2), %d0
    bmi.s 9f
    cmp.b (%a5,%d0.w), %d3
    beq.s 9f
    clr.b 2(%a6)
9:  move.w L_FIRST_BIT(%a2), %d4
    move.w L_SLOTS(%a2), %d5
    lea L_SLOT_TABLE(%a2), %a3
    lea 5(%a6), %a4
    moveq #0, %d1               | slot index
    moveq #0, %d7               | slots the game would drop
slot:
    move.w (%a3)+, %d0
    lea (%a5,%d0.w), %a0
    move.w L_SLOT_SIZE(%a2), %d0
    moveq #0, %d2
10: add.b (%a0)+, %d2
    dbra %d0, 10b
    move.b %d2, (%a4)+
    move.w (%a3)+, %d0
    btst %d4, %d3
    beq.s 11f
    cmp.b (%a5,%d0.w), %d2
    beq.s 11f
    bset %d1, %d7
11: addq.w #1, %d4
    addq.w #1, %d1
    dbra %d5, slot
    move.b %d7, 4(%a6)
next_layout:
    lea L_SIZE(%a2), %a2
    dbra %d6, layout
    move.b #0x5A, 15(%a6)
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

.ifdef CHECK
| One layout per game, L_SIZE bytes each; offsets are packed indexes
| (address $200001 + 2k), -1 where the game has no such byte.
    .equ L_GAME, 0
    .equ L_TEXT, 2
    .equ L_TEXT_LEN, 4          | length - 1
    .equ L_TEXT_SUM, 6
    .equ L_FLAGS, 8
    .equ L_FLAGS_COPY, 10
    .equ L_SLOT_SIZE, 12        | size - 1
    .equ L_FIRST_BIT, 14        | the flag bit of slot 1
    .equ L_SLOTS, 16            | count - 1
    .equ L_SLOT_TABLE, 18       | start, checksum; three pairs
    .equ L_CHARS, 30
    .equ L_SIZE, 56

    .macro packed address
    .word ((\address) - BATTERY) / 2
    .endm

    .balign 2
layouts:
    .word 1                     | Shining Force
    packed 0x200201
    .word 21 - 1
    packed 0x20022B
    packed 0x20022D
    packed 0x20022F
    .word 2230 - 1
    .word 1
    .word 3 - 1
    packed 0x200231
    packed 0x200231 + 2 * 2230
    packed 0x201429
    packed 0x201429 + 2 * 2230
    packed 0x202621
    packed 0x202621 + 2 * 2230
    .ascii "YASUHIROHIROKOinSERA "
    .org layouts + L_SIZE
    .word 2                     | Shining Force II
    packed 0x202011
    .word 17 - 1
    .word -1
    packed 0x202035
    .word -1
    .word 4016 - 1
    .word 0
    .word 2 - 1
    packed 0x2000B1
    packed 0x202037
    packed 0x20203B
    packed 0x202039
    .word 0, 0
    .ascii "Taguchi New Supra"
    .org layouts + 2 * L_SIZE
.else
    .balign 4
ram_image:
    .incbin "ram.bin"
battery_image:
    .incbin "battery.bin"
.endif
    .balign 2
rom_end:
