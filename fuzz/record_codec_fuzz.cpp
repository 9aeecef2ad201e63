// Record decode and encode in both games over any record bytes and any values:
// every write stays inside its own bytes, a written value reads back, and a
// slot rewritten from what it shows is stable after one rewrite.
#include "core/affect_all.h"
#include "core/character_record.h"
#include "core/name_tables.h"
#include "fuzz/fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace tavrel;

namespace {

using Record = std::vector<std::uint8_t>;

// True when a and b differ only at the listed offsets.
bool OnlyChanged(const Record &a, const Record &b, std::initializer_list<std::size_t> offsets)
{
    // Walks the length of a, so b must be at least as long; the callers only compare copies of one
    // record, and listed offsets that did not change are allowed.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && std::find(offsets.begin(), offsets.end(), i) == offsets.end())
            return false;
    }
    return true;
}

// The byte that holds a slot's cracked flag: the game's crack byte when it has one, otherwise the
// item byte itself, which then stands twice in the allowed offsets.
std::size_t CrackOffset(GameMode game, int slot)
{
    return CrackByteOffset(game, slot).value_or(ItemByteOffset(game, slot));
}

void CheckItemSlot(GameMode game, Record record, int slot, ItemSlot chosen)
{
    const NameTables &names = NameTablesFor(game);
    const ItemSlot shown = ReadItemSlot(game, record, slot);
    // Whatever the bytes, the slot as read must carry a code the item table names.
    FuzzCheck(NameForCode(names.item_names, shown.code).has_value(), "every item byte has a name");

    // Writing back what was shown may change bytes, but only the item and crack bytes, and a
    // second rewrite from the result must change nothing.
    Record once = record;
    WriteItemSlot(game, once, slot, shown);
    FuzzCheck(OnlyChanged(record, once, {ItemByteOffset(game, slot), CrackOffset(game, slot)}),
              "an item write stays in its slot");
    Record twice = once;
    WriteItemSlot(game, twice, slot, ReadItemSlot(game, once, slot));
    FuzzCheck(once == twice, "an item slot is stable after one rewrite");

    WriteItemSlot(game, record, slot, chosen);
    const ItemSlot back = ReadItemSlot(game, record, slot);
    // The chosen code is any int and reads back masked by ItemCodeMask; with a mask of 0x7F, say,
    // a code of 0x1FF reads back as 0x7F.
    FuzzCheck(back.code == (chosen.code & ItemCodeMask(game)),
              "item code reads back, cut to its bits");
    // The flags are checked only when the slot does not read back as the empty code.
    if (back.code != EmptyItemCode(game))
        FuzzCheck(back == ItemSlot{back.code, chosen.equipped, chosen.cracked},
                  "item flags read back");
}

void CheckSpellSlot(GameMode game, Record record, int slot, int code, int level)
{
    const SpellSlot shown = ReadSpellSlot(game, record, slot);
    // The level index must lie in 0-3 for any record bytes.
    FuzzCheck(shown.level >= 0 && shown.level < 4, "spell level index 0-3");
    // The spell name lookup only runs for the sanitizers; unlike the item's, its result is not
    // checked.
    NameForCode(NameTablesFor(game).spell_names, shown.code);

    Record once = record;
    WriteSpellSlot(game, once, slot, shown.code, shown.level);
    FuzzCheck(OnlyChanged(record, once, {SpellByteOffset(game, slot)}),
              "a spell write stays in its slot");
    Record twice = once;
    const SpellSlot again = ReadSpellSlot(game, once, slot);
    WriteSpellSlot(game, twice, slot, again.code, again.level);
    FuzzCheck(once == twice, "a spell slot is stable after one rewrite");

    Record unchanged = record;
    // A code of nullopt means no spell is chosen, and the record must stay byte for byte the same
    // whatever the level.
    WriteSpellSlot(game, unchanged, slot, std::nullopt, level);
    FuzzCheck(unchanged == record, "no selection writes nothing");

    WriteSpellSlot(game, record, slot, code, level);
    const SpellSlot back = ReadSpellSlot(game, record, slot);
    // The code reads back in its low six bits or as the game's none code: a chosen 0x47 gives 0x07
    // or none.
    FuzzCheck(back.code == (code & 0x3F) || back.code == NoneSpellCode(game),
              "spell code reads back");
}

void CheckFields(GameMode game, Record record, FuzzedDataProvider &input)
{
    // Each row gets its own value from the input, and each write starts from the untouched record,
    // so one field's write cannot hide another's.
    for (const FieldRow &row : kFieldRows) {
        const auto value = input.ConsumeIntegral<unsigned>();
        const std::optional<FieldSpec> spec = FieldLayout(game, row.field);
        Record written = record;
        // WriteField succeeds exactly when the game lays the field out; otherwise the record stays
        // as it was and ReadField gives nothing.
        FuzzCheck(WriteField(game, written, row.field, value) == spec.has_value(),
                  "only fields of the game are written");
        if (!spec) {
            FuzzCheck(written == record && !ReadField(game, record, row.field),
                      "absent field untouched");
            continue;
        }
        // Fields are one or two bytes wide, so a value of 0x12345 reads back as 0x45 from a
        // one-byte field and 0x2345 from a two-byte one; the byte order inside the field is not
        // checked.
        const unsigned mask = spec->width == 2 ? 0xFFFFu : 0xFFu;
        FuzzCheck(ReadField(game, written, row.field) == (value & mask),
                  "field reads back low bits");
        // For a one-byte field both listed offsets are the same byte.
        FuzzCheck(OnlyChanged(record, written, {spec->offset, spec->offset + spec->width - 1}),
                  "a field write stays in its bytes");
    }
}

void CheckName(Record record, const std::string &name)
{
    Record written = record;
    WriteName(written, name);
    // Only the first kNameWriteLength bytes may change, whatever the name's length.
    FuzzCheck(std::equal(written.begin() + kNameWriteLength, written.end(),
                         record.begin() + kNameWriteLength),
              "bytes from 7 on are never written");
    const std::string shown = ReadName(written);
    // A longer name is cut to kNameWriteLength; only the shorter of the shown and stored names'
    // lengths is compared, so a shown name that ends early still passes.
    const std::string stored = name.substr(0, std::min(name.size(), kNameWriteLength));
    FuzzCheck(shown.compare(0, std::min(shown.size(), stored.size()), stored, 0,
                            std::min(shown.size(), stored.size())) == 0,
              "the shown name starts with the written one");
    FuzzCheck(shown.size() <= kNameReadLength, "at most ten characters shown");
}

void CheckRepairs(GameMode game, const Record &record, std::size_t short_by)
{
    // The roster is kRosterCount copies of the one record, then short by 0, 20, 40 or 60 bytes
    // taken from the end, never more than it holds.
    Record roster;
    for (int i = 0; i < kRosterCount; ++i)
        roster.insert(roster.end(), record.begin(), record.end());
    roster.resize(roster.size() - std::min(short_by, roster.size()));
    const Record before = roster;
    const bool whole = short_by == 0;
    // ApplyAllRepairs must report success exactly for the whole roster, leave a short one
    // untouched, and change nothing on a second pass.
    FuzzCheck(ApplyAllRepairs(game, roster) == whole, "repairs need the whole roster");
    if (!whole) {
        FuzzCheck(roster == before, "a short roster is left alone");
        return;
    }
    Record again = roster;
    ApplyAllRepairs(game, again);
    FuzzCheck(again == roster, "repairs are idempotent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The first byte chooses the game, and with it the record size and layout every check below
    // uses.
    const GameMode game = input.ConsumeBool() ? GameMode::ShiningForce : GameMode::ShiningForce2;
    const std::size_t record_size = ProfileFor(game).record_size;
    // A short input gives fewer bytes, and resize pads with zeros, so every offset of the record
    // exists.
    Record record = input.ConsumeBytes<std::uint8_t>(record_size);
    record.resize(record_size);

    const NameTables &names = NameTablesFor(game);
    const std::optional<unsigned> class_code = ReadField(game, record, Field::class_code);
    // The class code read from any record has a name exactly when it indexes into the class table.
    FuzzCheck(NameForCode(names.class_names, static_cast<int>(*class_code)).has_value() ==
                  (*class_code < names.class_names.size()),
              "class names exist exactly for codes in the table");

    // One slot index serves both the item and the spell checks, so it is drawn below
    // kItemSlotCount.
    const int slot = input.ConsumeIntegralInRange(0, kItemSlotCount - 1);
    const ItemSlot chosen{.code = input.ConsumeIntegral<int>(),
                          .equipped = input.ConsumeBool(),
                          .cracked = input.ConsumeBool()};
    CheckItemSlot(game, record, slot, chosen);
    const int spell_code = input.ConsumeIntegral<int>();
    CheckSpellSlot(game, record, slot, spell_code, input.ConsumeIntegral<int>());
    CheckFields(game, record, input);
    // short_by is 0, 20, 40 or 60.
    CheckRepairs(game, record, input.ConsumeIntegralInRange<std::size_t>(0, 3) * 20);
    // Every byte left becomes the name, so names of any length and content are written.
    CheckName(record, input.ConsumeRemainingBytesAsString());
    return 0;
}
