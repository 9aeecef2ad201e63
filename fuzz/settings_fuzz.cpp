// The settings and offsets files with any content: users edit them by hand
// and a crash may cut one short. Reading must end and keep its limits, and
// what the program writes back must read back as the same settings.
#include "fuzz/fuzz_check.h"
#include "settings/settings_files.h"
#include "settings/settings_flags.h"
#include "settings/settings_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tavrel;

namespace {

constexpr SettingsFlags kKnownFlags = AUTORECENT | NOCONFIRM | AUTOSEARCH | SWITCHCHECK;
// A line holds 255 characters; "NAME_EN=" takes 8 of them.
constexpr std::size_t kMaxNameLength = 247;

// Both files live in one folder for the whole run, in memory where possible:
// every save flushes to the disk.
std::filesystem::path ProgramDirectory()
{
    static const std::filesystem::path directory = [] {
        const std::filesystem::path shm = "/dev/shm";
        std::string pattern =
            ((std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             "tavrel-settings-fuzz-XXXXXX")
                .string();
        const char *made = mkdtemp(pattern.data());
        FuzzCheck(made != nullptr, "a folder for the settings files");
        return std::filesystem::path(made);
    }();
    return directory;
}

void WriteFile(const std::filesystem::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

struct Loaded
{
    Settings settings;
    GameMode game = GameMode::ShiningForce2;
    OffsetTable offsets;
};

Loaded Load(SettingsStream &stream)
{
    Loaded loaded;
    RegisterBuiltInOffsets(loaded.offsets);
    LoadSettings(stream, loaded.settings, loaded.game, loaded.offsets);
    return loaded;
}

bool SameOffsets(const OffsetTable &a, const OffsetTable &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.pattern == y.pattern && x.roster_offset == y.roster_offset && x.game == y.game &&
               x.hard_coded == y.hard_coded;
    });
}

void CheckLimits(const Loaded &loaded)
{
    const RecentList &recent = loaded.settings.recent;
    const int count = RecentCount(recent);
    for (int slot = count; slot < kRecentSlots; ++slot)
        FuzzCheck(!recent.slots[slot], "recent slots are filled from the front");
    FuzzCheck((loaded.settings.flags & ~kKnownFlags) == 0, "only known option bits");
    FuzzCheck(loaded.settings.default_name.has_value(), "a default name after loading");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::filesystem::path directory = ProgramDirectory();
    // One input feeds both files: settings keys and TYPE_OFF lists meet in both.
    WriteFile(directory / kSettingsFileName, data, size);
    WriteFile(directory / kOffsetsFileName, data, size);

    SettingsStream stream;
    stream.SetProgramDirectory(directory.string());
    const Loaded first = Load(stream);
    CheckLimits(first);

    SaveSettings(stream, first.settings, first.game, first.offsets);
    const Loaded second = Load(stream);
    const bool keeps_game = first.settings.flags & SWITCHCHECK;
    FuzzCheck(second.settings.flags == first.settings.flags, "flags read back");
    // A name longer than a settings line holds is cut to what fits.
    const std::string name = first.settings.default_name->substr(0, kMaxNameLength);
    FuzzCheck(second.settings.default_name == name, "default name reads back");
    FuzzCheck(second.settings.recent.slots == first.settings.recent.slots,
              "recent list reads back");
    FuzzCheck(second.game == (keeps_game ? first.game : GameMode::ShiningForce2),
              "game reads back");
    FuzzCheck(SameOffsets(second.offsets, first.offsets), "user offsets read back");
    return 0;
}
