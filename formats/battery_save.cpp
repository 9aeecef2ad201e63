/*
 * Recognises a battery-RAM save of either game, reads its slots into one flat image and writes
 * edited slots back with fresh checksums. The RAM's odd cartridge addresses map to file offsets
 * through one of six layouts; LayoutGuesses proposes the layouts a file's size and filler allow,
 * and BestCandidate picks game and layout by reading each game's check text through them.
 * RecogniseBatterySave stores that choice with the slot states and any damage that makes the game
 * wipe the file. DecodeBatterySlots and EncodeBatterySlots then take that BatterySave, and
 * encoding refuses a file whose size differs from the one recognised.
 */
#include "formats/battery_save.h"

#include "core/byte_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace tavrel {

namespace {

// Subtracted from every address before FileIndex maps it; the data lies at the odd addresses of
// $200001-$203FFF, whose 8192 bytes a packed file holds.
constexpr std::uint32_t kCartridgeBase = 0x200000;
constexpr std::size_t kPackedSize = 8192;

struct SlotMap
{
    // The slot's first data byte; the rest follow at every second address.
    std::uint32_t address;
    // One byte: SlotChecksum of the slot's data.
    std::uint32_t checksum_address;
    // The slot's bit in the flags byte; set means in use.
    std::uint8_t flag_bit;
};

// Where one game keeps its check text, flags and slots in the battery RAM.
struct GameMap
{
    GameMode game;
    std::string_view text;
    std::uint32_t text_address;
    // Shining Force only: must equal SlotChecksum of the check text, or FileDamage refuses the
    // file.
    std::optional<std::uint32_t> text_sum_address;
    std::uint32_t flags_address;
    // Shining Force only: a second flags byte that must equal the first.
    std::optional<std::uint32_t> flags_copy_address;
    std::span<const SlotMap> slots;
};

// UsableSlots and SlotNumberAt number the slots from 1 in this order.
constexpr std::array kShiningForce2Slots{
    SlotMap{.address = 0x2000B1, .checksum_address = 0x202037, .flag_bit = 0x01},
    SlotMap{.address = 0x20203B, .checksum_address = 0x202039, .flag_bit = 0x02},
};

// Each checksum stands on the odd address right after its slot's data.
constexpr std::array kShiningForceSlots{
    SlotMap{.address = 0x200231, .checksum_address = 0x200231 + 2 * 2230, .flag_bit = 0x02},
    SlotMap{.address = 0x201429, .checksum_address = 0x201429 + 2 * 2230, .flag_bit = 0x04},
    SlotMap{.address = 0x202621, .checksum_address = 0x202621 + 2 * 2230, .flag_bit = 0x08},
};

constexpr GameMap kShiningForce2Map{
    .game = GameMode::ShiningForce2,
    .text = "Taguchi New Supra",
    .text_address = 0x202011,
    .text_sum_address = std::nullopt,
    .flags_address = 0x202035,
    .flags_copy_address = std::nullopt,
    .slots = kShiningForce2Slots,
};

constexpr GameMap kShiningForceMap{
    .game = GameMode::ShiningForce,
    .text = "YASUHIROHIROKOinSERA ",
    .text_address = 0x200201,
    .text_sum_address = 0x20022B,
    .flags_address = 0x20022D,
    .flags_copy_address = 0x20022F,
    .slots = kShiningForceSlots,
};

// BestCandidate and BatteryTextRefusal try the maps in this order, Shining Force II first.
constexpr std::array kGameMaps{&kShiningForce2Map, &kShiningForceMap};

// Any mode other than ShiningForce maps to Shining Force II.
const GameMap &MapFor(GameMode game)
{
    return game == GameMode::ShiningForce ? kShiningForceMap : kShiningForce2Map;
}

// How one layout maps cartridge addresses to file offsets.
struct LayoutRow
{
    BatteryLayout layout;
    std::string_view name;
    std::string_view magic; // the file's first bytes
    bool packed;            // the odd addresses only, one after the other
    // XORed into the file offset: with 1, address $200001 (offset 1) lands at file byte 0.
    std::size_t pair_swap;  // 1 when the two bytes of every pair are swapped
    std::uint8_t filler;    // between the bytes and past a shortened end
};

constexpr std::array kLayoutRows{
    LayoutRow{.layout = BatteryLayout::AddressImageFF,
              .name = "address image, 0xFF between the bytes",
              .magic = "",
              .packed = false,
              .pair_swap = 0,
              .filler = 0xFF},
    LayoutRow{.layout = BatteryLayout::AddressImageZero,
              .name = "address image, 0 between the bytes",
              .magic = "",
              .packed = false,
              .pair_swap = 0,
              .filler = 0x00},
    LayoutRow{.layout = BatteryLayout::SwappedAddressImageFF,
              .name = "address image, byte pairs swapped, 0xFF between the bytes",
              .magic = "",
              .packed = false,
              .pair_swap = 1,
              .filler = 0xFF},
    LayoutRow{.layout = BatteryLayout::SwappedAddressImageZero,
              .name = "address image, byte pairs swapped, 0 between the bytes",
              .magic = "",
              .packed = false,
              .pair_swap = 1,
              .filler = 0x00},
    LayoutRow{.layout = BatteryLayout::Packed,
              .name = "packed, the odd bytes only",
              .magic = "",
              .packed = true,
              .pair_swap = 0,
              .filler = 0xFF},
    LayoutRow{.layout = BatteryLayout::MegaSd,
              .name = "Mega SD, BUP2 and the odd bytes",
              .magic = "BUP2",
              .packed = true,
              .pair_swap = 0,
              .filler = 0xFF},
};

const LayoutRow &RowOf(BatteryLayout layout)
{
    // The find result is dereferenced unchecked, so each layout passed in needs a row here.
    return *std::ranges::find(kLayoutRows, layout, &LayoutRow::layout);
}

std::uint8_t Filler(BatteryLayout layout)
{
    return RowOf(layout).filler;
}

// Only odd addresses in $200001-$203FFF are ever asked for.
std::size_t FileIndex(BatteryLayout layout, std::uint32_t address)
{
    const LayoutRow &row = RowOf(layout);
    const std::size_t offset = address - kCartridgeBase;
    // Address $2000B1 is offset 177: packed gives 88 (92 behind the MegaSd magic), a straight
    // image 177, a swapped one 176.
    return row.packed ? row.magic.size() + offset / 2 : offset ^ row.pair_swap;
}

// The byte at a cartridge address; a shortened file reads as its filler.
std::uint8_t ReadAt(std::span<const std::uint8_t> file, BatteryLayout layout, std::uint32_t address)
{
    const std::size_t index = FileIndex(layout, address);
    // Past the end the filler is read, so a file cut after its last non-filler byte reads like the
    // full one.
    return index < file.size() ? file[index] : Filler(layout);
}

// `length` bytes from the cartridge address on, one every two addresses.
std::vector<std::uint8_t> ReadRun(std::span<const std::uint8_t> file, BatteryLayout layout,
                                  std::uint32_t address, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    // Byte i comes from address + 2i: a four-byte run at $200001 reads $200001, $200003, $200005
    // and $200007.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = ReadAt(file, layout, address + static_cast<std::uint32_t>(2 * i));
    return bytes;
}

// Writes past the end of a shortened file grow it with filler, but only for
// a byte the emulator would not have left out.
void WriteAt(std::vector<std::uint8_t> &file, BatteryLayout layout, std::uint32_t address,
             std::uint8_t value)
{
    const std::size_t index = FileIndex(layout, address);
    // Past the end, a filler value is dropped because ReadAt already returns it there; any other
    // value grows the file with filler up to and including index.
    if (index >= file.size()) {
        if (value == Filler(layout))
            return;
        file.resize(index + 1, Filler(layout));
    }
    file[index] = value;
}

std::vector<std::uint8_t> ReadText(const GameMap &map, std::span<const std::uint8_t> file,
                                   BatteryLayout layout)
{
    return ReadRun(file, layout, map.text_address, map.text.size());
}

std::size_t TextMatches(const GameMap &map, std::span<const std::uint8_t> text)
{
    std::size_t matches = 0;
    // text comes from ReadText, so it never outruns map.text.
    for (std::size_t i = 0; i < text.size(); ++i)
        matches += text[i] == static_cast<std::uint8_t>(map.text[i]) ? 1 : 0;
    return matches;
}

std::string Refusal(const GameMap &map, std::string_view what)
{
    std::string text = "This ";
    text += GameName(map.game);
    text += " battery save ";
    text += what;
    text +=
        ": the game erases every slot of such a file when it starts, so Tavrel does not write it.";
    return text;
}

// Why the game would erase every slot of the file at power-on; none when it
// would not.
std::optional<std::string> FileDamage(const GameMap &map, std::span<const std::uint8_t> file,
                                      BatteryLayout layout)
{
    const std::vector<std::uint8_t> text = ReadText(map, file, layout);
    // Only an exact text passes here, though BestCandidate accepts a text more than half right.
    if (TextMatches(map, text) != text.size())
        return Refusal(map, "has a damaged check text");
    if (map.text_sum_address && ReadAt(file, layout, *map.text_sum_address) != SlotChecksum(text))
        return Refusal(map, "has a wrong checksum of its check text");
    // Shining Force keeps the slot flags twice, and the two bytes must match.
    if (map.flags_copy_address &&
        ReadAt(file, layout, *map.flags_copy_address) != ReadAt(file, layout, map.flags_address))
        return Refusal(map, "has two copies of its slot flags that disagree");
    return std::nullopt;
}

BatterySlot ReadSlotState(const GameMap &map, const SlotMap &slot,
                          std::span<const std::uint8_t> file, BatteryLayout layout)
{
    const std::vector<std::uint8_t> bytes =
        ReadRun(file, layout, slot.address, BatterySlotSize(map.game));
    // in_use tests this slot's bit in the shared flags byte; checksum_ok recomputes the sum over
    // the slot's data.
    return {.address = slot.address,
            .in_use = (ReadAt(file, layout, map.flags_address) & slot.flag_bit) != 0,
            .checksum_ok = ReadAt(file, layout, slot.checksum_address) == SlotChecksum(bytes)};
}

// Whether every byte from `first` on, one in `step`, is value.
bool BytesAre(std::span<const std::uint8_t> file, std::size_t first, std::size_t step,
              std::uint8_t value)
{
    // An empty range, with first at or past the end, counts as all value.
    for (std::size_t k = first; k < file.size(); k += step) {
        if (file[k] != value)
            return false;
    }
    return true;
}

// A layout the file's length allows, and whether the layout is certain
// without looking at the check text.
struct LayoutGuess
{
    BatteryLayout layout;
    bool certain;
};

// The packed bytes, with or without the Mega SD's magic, then any padding of
// one byte value. The padding makes the layout certain.
std::optional<LayoutGuess> PackedGuess(std::span<const std::uint8_t> file, BatteryLayout layout)
{
    // end is where the packed bytes stop, so a shorter file cannot be packed; a MegaSd file must
    // reach 8196 bytes.
    const std::size_t end = RowOf(layout).magic.size() + kPackedSize;
    if (file.size() < end || !StartsWith(file, RowOf(layout).magic))
        return std::nullopt;
    // A file of exactly end bytes counts as one padding; bytes of mixed values after end leave a
    // Packed guess uncertain, while MegaSd is certain once its magic matched.
    const bool one_padding = file.size() == end || BytesAre(file, end, 1, file[end]);
    return LayoutGuess{layout, layout == BatteryLayout::MegaSd || one_padding};
}

// An address image, straight or swapped: the filler is 0 when every byte
// between the data is 0, else 0xFF, certain only when they all are.
LayoutGuess AddressImageGuess(std::span<const std::uint8_t> file, bool swapped)
{
    // The between bytes are the even file indices of a straight image and the odd ones of a
    // swapped image, whose data moved to the even ones.
    const std::size_t between = swapped ? 1 : 0;
    if (BytesAre(file, between, 2, 0x00))
        return {swapped ? BatteryLayout::SwappedAddressImageZero : BatteryLayout::AddressImageZero,
                true};
    return {swapped ? BatteryLayout::SwappedAddressImageFF : BatteryLayout::AddressImageFF,
            BytesAre(file, between, 2, 0xFF)};
}

std::vector<LayoutGuess> LayoutGuesses(std::span<const std::uint8_t> file)
{
    std::vector<LayoutGuess> guesses;
    // Empty or oversized files give no guesses, so RecogniseBatterySave returns nullopt for them.
    if (file.empty() || file.size() > kMaxBatterySaveSize)
        return guesses;
    for (BatteryLayout packed : {BatteryLayout::Packed, BatteryLayout::MegaSd}) {
        if (const std::optional<LayoutGuess> guess = PackedGuess(file, packed))
            guesses.push_back(*guess);
    }
    // Both address-image readings are always offered, straight before swapped.
    guesses.push_back(AddressImageGuess(file, false));
    guesses.push_back(AddressImageGuess(file, true));
    return guesses;
}

struct Candidate
{
    const GameMap *map;
    BatteryLayout layout;
    std::size_t matches;
};

// An exact text wins; otherwise the damaged text with the most characters in
// place, in a layout that is certain anyway.
std::optional<Candidate> BestCandidate(std::span<const std::uint8_t> file)
{
    std::optional<Candidate> best;
    for (const LayoutGuess &guess : LayoutGuesses(file)) {
        for (const GameMap *map : kGameMaps) {
            const std::size_t matches = TextMatches(*map, ReadText(*map, file, guess.layout));
            // The first exact text in guess order returns at once, packed layouts before address
            // images.
            if (matches == map->text.size())
                return Candidate{map, guess.layout, matches};
            // A damaged text counts only in a certain layout with more than half in place: 9 of 17
            // bytes for Shining Force II, 11 of 21 for Shining Force. Ties keep the earlier
            // candidate.
            const bool plausible = guess.certain && 2 * matches > map->text.size();
            if (plausible && (!best || matches > best->matches))
                best = Candidate{map, guess.layout, matches};
        }
    }
    return best;
}

// Whether the characters of text stand `stride` bytes apart anywhere in
// bytes. Candidates are found by memchr, which keeps a scan of a large file
// of no known layout quick.
bool HoldsText(std::span<const std::uint8_t> bytes, std::string_view text, std::size_t stride)
{
    // reach is the span one match covers: 17 characters at stride 2 cover 33 bytes. text must not
    // be empty.
    const std::size_t reach = stride * (text.size() - 1) + 1;
    if (bytes.size() < reach)
        return false;
    const std::size_t last = bytes.size() - reach; // the last place text may start
    for (std::size_t at = 0; at <= last; ++at) {
        // memchr jumps to the next byte equal to the first character, searching only as far as a
        // match could still start.
        const void *hit = std::memchr(bytes.data() + at, text[0], last - at + 1);
        if (!hit)
            return false;
        // After a mismatch the loop's ++at resumes the search just past this hit.
        at = static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - bytes.data());
        std::size_t i = 1;
        while (i < text.size() && bytes[at + stride * i] == static_cast<std::uint8_t>(text[i]))
            ++i;
        if (i == text.size())
            return true;
    }
    return false;
}

} // namespace

std::string_view BatteryLayoutName(BatteryLayout layout)
{
    return RowOf(layout).name;
}

std::optional<BatterySave> RecogniseBatterySave(std::span<const std::uint8_t> file)
{
    const std::optional<Candidate> found = BestCandidate(file);
    if (!found)
        return std::nullopt;
    const GameMap &map = *found->map;
    // unwritable holds FileDamage's reason; the save is still returned so its slots can be read.
    BatterySave save{.game = map.game,
                     .layout = found->layout,
                     .file_size = file.size(),
                     .slots = {},
                     .unwritable = FileDamage(map, file, found->layout)};
    for (const SlotMap &slot : map.slots)
        save.slots.push_back(ReadSlotState(map, slot, file, found->layout));
    return save;
}

std::optional<std::string> BatteryTextRefusal(std::span<const std::uint8_t> bytes)
{
    for (const GameMap *map : kGameMaps) {
        // Stride 1 finds the text as consecutive bytes, stride 2 with one byte between each
        // character.
        if (HoldsText(bytes, map->text, 1) || HoldsText(bytes, map->text, 2))
            return "This file holds a " + std::string(GameName(map->game)) +
                   " battery save in a layout Tavrel does not know: written, its slots' "
                   "checksums would be stale and the game would treat them as empty, so Tavrel "
                   "does not write it.";
    }
    return std::nullopt;
}

std::optional<int> SlotNumberAt(GameMode game, std::size_t image_offset)
{
    // Slots lie back to back in the image, so the quotient is the zero-based slot; an offset past
    // the last slot gives nullopt.
    const std::size_t index = image_offset / BatterySlotSize(game);
    if (index >= static_cast<std::size_t>(BatterySlotCount(game)))
        return std::nullopt;
    return static_cast<int>(index) + 1;
}

std::vector<int> UsableSlots(const BatterySave &save)
{
    std::vector<int> numbers;
    for (std::size_t i = 0; i < save.slots.size(); ++i) {
        if (save.slots[i].Usable())
            numbers.push_back(static_cast<int>(i) + 1);
    }
    return numbers;
}

std::optional<std::size_t> FirstSlotRoster(const BatterySave &save)
{
    const std::vector<int> usable = UsableSlots(save);
    if (usable.empty())
        return std::nullopt;
    return SlotRosterImageOffset(save.game, usable.front());
}

std::optional<std::size_t> NextSlotRoster(const BatterySave &save, std::size_t image_offset)
{
    const std::optional<int> current = SlotNumberAt(save.game, image_offset);
    if (!current)
        return std::nullopt;
    // The first usable slot numbered above the one holding image_offset; nullopt when none
    // follows.
    for (int number : UsableSlots(save)) {
        if (number > *current)
            return SlotRosterImageOffset(save.game, number);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> DecodeBatterySlots(const BatterySave &save,
                                             std::span<const std::uint8_t> file)
{
    const std::size_t size = BatterySlotSize(save.game);
    // Slots that are not usable stay zero, keeping slot i at i * size so that SlotNumberAt maps
    // offsets back.
    std::vector<std::uint8_t> image(save.slots.size() * size, 0);
    for (std::size_t i = 0; i < save.slots.size(); ++i) {
        if (!save.slots[i].Usable())
            continue;
        const std::vector<std::uint8_t> bytes =
            ReadRun(file, save.layout, save.slots[i].address, size);
        std::copy(bytes.begin(), bytes.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(i * size));
    }
    return image;
}

Parsed<std::vector<std::uint8_t>> EncodeBatterySlots(const BatterySave &save,
                                                     std::span<const std::uint8_t> file,
                                                     std::span<const std::uint8_t> image)
{
    const GameMap &map = MapFor(save.game);
    const std::size_t size = BatterySlotSize(save.game);
    if (save.unwritable)
        return Problem{*save.unwritable};
    // The file must have the recognised size, and the image must hold exactly this game's slots,
    // as DecodeBatterySlots builds it.
    if (file.size() != save.file_size || save.slots.size() != map.slots.size() ||
        image.size() != map.slots.size() * size)
        return Problem{"the slots do not fit the battery save"};
    std::vector<std::uint8_t> out(file.begin(), file.end());
    for (std::size_t i = 0; i < map.slots.size(); ++i) {
        const std::span<const std::uint8_t> edited = image.subspan(i * size, size);
        const SlotMap &slot = map.slots[i];
        // Unusable slots keep their file bytes whatever the image holds; an unchanged slot is
        // skipped, so its bytes and checksum stay as they were. The flags byte is never written.
        if (!save.slots[i].Usable() ||
            std::ranges::equal(edited, ReadRun(file, save.layout, slot.address, size)))
            continue;
        for (std::size_t j = 0; j < size; ++j)
            WriteAt(out, save.layout, slot.address + static_cast<std::uint32_t>(2 * j), edited[j]);
        // Written from the edited bytes, so ReadSlotState on the result finds checksum_ok.
        WriteAt(out, save.layout, slot.checksum_address, SlotChecksum(edited));
    }
    return out;
}

std::uint8_t SlotChecksum(std::span<const std::uint8_t> slot)
{
    // Byte sum kept to eight bits: 0xFF + 0x02 = 0x101 gives 0x01.
    return static_cast<std::uint8_t>(std::accumulate(slot.begin(), slot.end(), 0U));
}

std::vector<bool> SlotsKeptAtPowerOn(GameMode game, BatteryLayout layout,
                                     std::span<const std::uint8_t> file)
{
    const GameMap &map = MapFor(game);
    // A damaged file keeps no slot, since the game erases them all.
    const bool sound = !FileDamage(map, file, layout);
    std::vector<bool> kept;
    for (const SlotMap &slot : map.slots)
        kept.push_back(sound && ReadSlotState(map, slot, file, layout).Usable());
    return kept;
}

} // namespace tavrel
