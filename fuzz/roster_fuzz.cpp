// Roster location over any image, typed name, offset entry and game: the
// search finds exactly the first hit, and whatever it locates, every access
// stays inside the image (the sanitizers watch the buffer's edges).
#include "core/affect_all.h"
#include "core/character_record.h"
#include "fuzz/fuzz_check.h"
#include "savefile/roster.h"
#include "savefile/roster_view.h"
#include "savefile/save_image.h"
#include "savefile/session.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace tavrel;

namespace {

// A view that does nothing, so LocateRoster and ContinueSearch can call into the view without a
// window.
class NullView : public RosterView
{
public:
    void ShowCharacter() override {}
    void FillCharacterList(int) override {}
    void ShowCaravan(int) override {}
};

// The plain search that FindName must agree with.
std::optional<std::size_t> NaiveFind(std::span<const std::uint8_t> bytes, std::string_view name,
                                     std::size_t from)
{
    // An empty name is searched as a single zero byte, the rule FindName is held to; for "AB" over
    // the bytes 41 42 the result is 0.
    const std::string needle = name.empty() ? std::string(1, '\0') : std::string(name);
    // The bound keeps each comparison inside the buffer and gives nothing when the needle is
    // longer than the bytes.
    for (std::size_t p = from; p + needle.size() <= bytes.size(); ++p) {
        if (std::equal(needle.begin(), needle.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p),
                       [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
            return p;
    }
    return std::nullopt;
}

// Reads and writes everything the panels and dialogs can reach.
void TouchEverything(SaveImage &image, const Roster &roster, GameMode game)
{
    // Indexes -1 and kRosterCount, one past each end, probe RecordSpan's bounds; any span it does
    // give is read and written through.
    for (int i = -1; i <= kRosterCount; ++i) {
        const auto record = RecordSpan(image, roster, game, i);
        if (!record)
            continue;
        ReadName(*record);
        WriteName(*record, "MAXIMUS");
        for (const FieldRow &row : kFieldRows)
            WriteField(game, *record, row.field, 0xFFFF);
        for (int slot = 0; slot < kItemSlotCount; ++slot) {
            WriteItemSlot(game, *record, slot, ReadItemSlot(game, *record, slot));
            WriteSpellSlot(game, *record, slot, 3, 2);
        }
    }
    // Each value read is written back changed, so the located gold, caravan count and caravan list
    // offsets are all written.
    if (const auto gold = ReadGold(image, roster))
        WriteGold(image, roster, *gold + 1);
    if (const auto count = ReadCaravanCount(image, roster, game))
        WriteCaravanCount(image, roster, game, static_cast<std::uint8_t>(*count + 1));
    if (const auto caravan = CaravanList(image, roster, game))
        std::fill(caravan->begin(), caravan->end(), std::uint8_t{0x7F});
    // Any roster span that can be located must also be accepted by the repairs.
    if (const auto all = RosterSpan(image, roster, game))
        FuzzCheck(ApplyAllRepairs(game, *all), "a located roster can be repaired");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const GameMode game = input.ConsumeBool() ? GameMode::ShiningForce : GameMode::ShiningForce2;
    const bool forced = input.ConsumeBool();
    // One input in sixteen marks the image as not loaded, so location is also tried on an image
    // that failed to load.
    const bool failed_load = input.ConsumeIntegralInRange(0, 15) == 0;
    const auto offset = input.ConsumeIntegral<std::int32_t>();
    const std::string typed = input.ConsumeRandomLengthString(12);
    const std::string extension = input.ConsumeRandomLengthString(4);

    Session session;
    session.game = game;
    // The same fuzzed extension names the slot file and becomes the pattern of the added offset
    // entry, so the user's entry can match the file.
    session.image = LoadedImage(input.ConsumeRemainingBytes<std::uint8_t>(), "slot." + extension);
    session.image.loaded = !failed_load;
    SaveImage &image = session.image;
    Roster &roster = session.roster;

    OffsetTable offsets;
    RegisterBuiltInOffsets(offsets);
    AddOffsetEntry(offsets, extension, offset, static_cast<int>(game), false);
    std::string default_name = "BOWIE";
    NullView view;
    RosterContext context{.session = session,
                          .offsets = offsets,
                          .typed_name = typed,
                          .default_name = default_name,
                          .view = view};

    LocateRoster(context, forced);
    if (roster.Located()) {
        // A located roster must fit the image, with each of its kRosterCount records reachable.
        FuzzCheck(RosterFits(image, game, *roster.base), "a located roster fits the image");
        for (int i = 0; i < kRosterCount; ++i)
            FuzzCheck(RecordSpan(image, roster, game, i).has_value(), "every record is reachable");
    }
    const std::span<const std::uint8_t> scanned = ScanRange(image);
    // Over the scanned range, FindName from position 0 must give the same answer as the plain
    // search.
    FuzzCheck(FindName(scanned, typed, 0) == NaiveFind(scanned, typed, 0),
              "FindName is a plain search");
    // Up to three continued searches, stopping once no roster is located; each must keep the base
    // or move it forward by at least 2 bytes.
    for (int step = 0; step < 3 && roster.Located(); ++step) {
        const std::size_t before = *roster.base;
        ContinueSearch(context);
        FuzzCheck(*roster.base == before || *roster.base >= before + 2,
                  "Continue only moves forward");
    }
    // The first pass uses the game the roster was located for.
    TouchEverything(image, roster, game);
    // The positions stay; the layout of the other game is still checked.
    TouchEverything(image, roster, OtherGame(game));
    return 0;
}
