// Battery-save recognition over any file, then a round trip: an unchanged
// image gives the file back byte for byte, and an edit of every usable slot
// keeps every slot the game kept before, and nothing more.
#include "formats/battery_save.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const std::optional<BatterySave> save = RecogniseBatterySave(file);
    // A file that is not a recognised battery save leaves nothing to check, so the run ends there.
    if (!save)
        return 0;
    const std::size_t slot_size = BatterySlotSize(save->game);
    std::vector<std::uint8_t> image = DecodeBatterySlots(*save, file);
    // The image lays every slot end to end, slot_size bytes each.
    FuzzCheck(image.size() == save->slots.size() * slot_size, "the image holds every slot");
    const std::vector<bool> kept = SlotsKeptAtPowerOn(save->game, save->layout, file);
    // An unwritable save must refuse encoding and report no slot kept, so the round trip below is
    // skipped.
    if (save->unwritable) {
        FuzzCheck(!EncodeBatterySlots(*save, file, image), "an unwritable save is not encoded");
        FuzzCheck(kept == std::vector<bool>(kept.size(), false), "the game keeps no slot");
        return 0;
    }
    FuzzCheck(EncodeBatterySlots(*save, file, image) ==
                  std::vector<std::uint8_t>(file.begin(), file.end()),
              "an unchanged image gives the file back");

    // Slot numbers start at 1; size % slot_size picks an offset inside the slot that varies with
    // the file's length, e.g. slot 2, slot_size 8192, size 8200 flips byte 8192 + 8.
    for (int number : UsableSlots(*save))
        image[static_cast<std::size_t>(number - 1) * slot_size + size % slot_size] ^= 0x5A;
    const Parsed<std::vector<std::uint8_t>> out = EncodeBatterySlots(*save, file, image);
    FuzzCheck(out && out->size() >= size, "an edit is encoded and never shortens the file");
    FuzzCheck(SlotsKeptAtPowerOn(save->game, save->layout, *out) == kept,
              "the game keeps the same slots after the edit");
    // The edited file is recognised afresh, so the read-back uses its own layout rather than the
    // original's.
    const std::optional<BatterySave> again = RecogniseBatterySave(*out);
    FuzzCheck(again && again->game == save->game && again->layout == save->layout,
              "the edited file is the same kind of battery save");
    FuzzCheck(DecodeBatterySlots(*again, *out) == image, "the edit reads back");
    return 0;
}
