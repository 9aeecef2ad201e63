#include "settings/settings_files.h"

#include "settings/settings_flags.h"
#include "settings/settings_stream.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view kSettingsHeader = "* Tavrel Corvane data";
constexpr std::string_view kOffsetsHeader = "* Tavrel file types and hex offsets";
constexpr std::string_view kDefaultName = "BOWIE";

// Keys compare exactly, letter case included.
constexpr std::string_view kRecentKey = "RECENT";
constexpr std::string_view kNameKey = "NAME_EN";
constexpr std::string_view kStartSfKey = "STARTSF";
constexpr std::string_view kOffsetsKey = "TYPE_OFF";

struct FlagKey
{
    std::string_view key;
    SettingsFlags bit;
};
constexpr std::array kFlagKeys{
    FlagKey{.key = "AUTORECENT", .bit = AUTORECENT},
    FlagKey{.key = "NOCONFIRM", .bit = NOCONFIRM},
    FlagKey{.key = "AUTOSEARCH", .bit = AUTOSEARCH},
    FlagKey{.key = "SWITCHCHECK", .bit = SWITCHCHECK},
};

void EnterProgramDirectory(const SettingsStream &stream)
{
    if (!stream.ProgramDirectory())
        return;
    std::error_code ignored;
    std::filesystem::current_path(*stream.ProgramDirectory(), ignored);
}

// Every report counts by its key alone, whatever the form of its line: a
// "RECENT" item outside slots 0-5 (a seventh item, or a RECENT entry outside
// a list) is dropped.
void ApplySetting(const SettingsStream &stream, Settings &settings, GameMode &game)
{
    const std::string &key = stream.Key();
    if (key == kRecentKey) {
        const int slot = stream.ItemIndex();
        if (slot >= 0 && slot < kRecentSlots)
            settings.recent.slots[slot] = stream.Value();
    } else if (key == kNameKey) {
        settings.default_name = stream.Value();
    } else if (key == kStartSfKey) {
        game = GameMode::ShiningForce;
    }
    for (const FlagKey &flag : kFlagKeys) {
        if (key == flag.key)
            settings.flags |= flag.bit;
    }
}

// A bare key followed by the empty line that ends every group.
void WriteFlagGroup(SettingsStream &stream, bool present, std::string_view key)
{
    if (!present)
        return;
    stream.WriteLine(key);
    stream.WriteLine("");
}

void WriteRecentGroup(SettingsStream &stream, const RecentList &recent)
{
    const int count = RecentCount(recent);
    if (count == 0)
        return;
    stream.WriteListPart(kRecentKey, SettingsStream::ListOpen);
    for (int slot = 0; slot < count; ++slot)
        stream.WriteListPart(*recent.slots[slot], SettingsStream::ListItem);
    stream.WriteListPart("", SettingsStream::ListClose);
    stream.WriteLine("");
}

void WriteNameGroup(SettingsStream &stream, const std::optional<std::string> &name)
{
    if (!name)
        return;
    stream.WriteEntry(kNameKey, *name);
    stream.WriteLine("");
}

} // namespace

void LoadSettings(SettingsStream &stream, Settings &settings, GameMode &game, OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForReading(std::string(kSettingsFileName));
    while (stream.ReadEntry() != ReadReport::ReadEnd)
        ApplySetting(stream, settings, game);
    if (!settings.default_name)
        settings.default_name = std::string(kDefaultName);
    stream.Close();
    LoadOffsets(stream, offsets);
}

void LoadOffsets(SettingsStream &stream, OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForReading(std::string(kOffsetsFileName));
    while (stream.ReadEntry() != ReadReport::ReadEnd) {
        // A malformed line adds nothing; the rest of the file still counts.
        if (stream.Key() == kOffsetsKey)
            ParseOffsetLine(offsets, stream.Value(), false);
    }
    stream.Close();
}

void SaveSettings(SettingsStream &stream, const Settings &settings, GameMode game,
                  const OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForWriting(std::string(kSettingsFileName));
    stream.WriteEntry(kSettingsHeader);
    stream.WriteLine("");
    WriteFlagGroup(stream, settings.flags & AUTORECENT, "AUTORECENT");
    WriteFlagGroup(stream, settings.flags & NOCONFIRM, "NOCONFIRM");
    WriteRecentGroup(stream, settings.recent);
    WriteNameGroup(stream, settings.default_name);
    WriteFlagGroup(stream, settings.flags & AUTOSEARCH, "AUTOSEARCH");
    const bool switch_check = settings.flags & SWITCHCHECK;
    WriteFlagGroup(stream, switch_check, "SWITCHCHECK");
    WriteFlagGroup(stream, switch_check && game == GameMode::ShiningForce, kStartSfKey);
    stream.Close();
    SaveOffsets(stream, offsets);
}

void SaveOffsets(SettingsStream &stream, const OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForWriting(std::string(kOffsetsFileName));
    stream.WriteLine(kOffsetsHeader);
    stream.WriteLine("");
    if (!offsets.empty()) {
        stream.WriteListPart(kOffsetsKey, SettingsStream::ListOpen);
        for (const OffsetEntry &entry : offsets) {
            if (!entry.hard_coded)
                stream.WriteListPart(FormatOffsetLine(entry), SettingsStream::ListItem);
        }
        stream.WriteListPart("", SettingsStream::ListClose);
        stream.WriteLine("");
    }
    stream.Close();
}
