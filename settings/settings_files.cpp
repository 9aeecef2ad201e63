#include "settings/settings_files.h"

#include "settings/settings_flags.h"
#include "settings/settings_stream.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kSettingsHeader = "* Tavrel Corvane data";
constexpr std::string_view kOffsetsHeader = "* Tavrel file types and hex offsets";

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

// True when text, written as one list item, reads back as the same item: a
// '>' would close the list, a leading '*' make a comment, a line end split it,
// and the reader cuts a longer line into pieces.
bool ReadsBackAsItem(std::string_view text)
{
    return !text.empty() && text.size() <= SettingsStream::kMaxLineLength && text.front() != '*' &&
           text.find_first_of(">\n") == std::string_view::npos;
}

// The "%s %X %d" line of a user entry, or none when no line reads back as it.
// "%s" skips leading white space, so a space keeps a pattern that begins with
// '*' from reading as a comment.
std::optional<std::string> OffsetItem(const OffsetEntry &entry)
{
    std::string line = FormatOffsetLine(entry);
    if (line.front() == '*')
        line.insert(0, 1, ' ');
    OffsetTable probe;
    if (!ReadsBackAsItem(line) || !ParseOffsetLine(probe, line, false))
        return std::nullopt;
    const OffsetEntry &back = probe.front();
    if (back.pattern != entry.pattern || back.roster_offset != entry.roster_offset ||
        back.game != entry.game)
        return std::nullopt;
    return line;
}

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

// A path that would not read back as one item (too long for a line, or with a
// '>' in it) is left out rather than come back as several wrong entries.
void WriteRecentGroup(SettingsStream &stream, const RecentList &recent)
{
    std::vector<std::string_view> paths;
    for (int slot = 0; slot < RecentCount(recent); ++slot) {
        if (ReadsBackAsItem(*recent.slots[slot]))
            paths.push_back(*recent.slots[slot]);
    }
    if (paths.empty())
        return;
    stream.WriteListPart(kRecentKey, SettingsStream::ListOpen);
    for (std::string_view path : paths)
        stream.WriteListPart(path, SettingsStream::ListItem);
    stream.WriteListPart("", SettingsStream::ListClose);
    stream.WriteLine("");
}

// A name too long for one line is cut where the reader would cut it, so that
// its rest cannot come back as a key of its own.
void WriteNameGroup(SettingsStream &stream, const std::optional<std::string> &name)
{
    if (!name)
        return;
    const std::size_t room = SettingsStream::kMaxLineLength - kNameKey.size() - 1;
    stream.WriteEntry(kNameKey,
                      std::string_view(*name).substr(0, std::min(room, name->find('\n'))));
    stream.WriteLine("");
}

} // namespace

void ReadSettings(SettingsStream &stream, Settings &settings, GameMode &game)
{
    while (stream.ReadEntry() != ReadReport::ReadEnd)
        ApplySetting(stream, settings, game);
}

void ReadOffsets(SettingsStream &stream, OffsetTable &offsets)
{
    while (stream.ReadEntry() != ReadReport::ReadEnd) {
        // A malformed line adds nothing; the rest of the file still counts.
        // Nor does an entry that no line could write back (a "TYPE_OFF=" line
        // whose pattern holds a '>', which would close the list): taken now,
        // it would be dropped at the next save, unseen.
        if (stream.Key() == kOffsetsKey && ParseOffsetLine(offsets, stream.Value(), false) &&
            !OffsetItem(offsets.back()))
            offsets.pop_back();
    }
}

void LoadSettings(SettingsStream &stream, Settings &settings, GameMode &game, OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForReading(std::string(kSettingsFileName));
    ReadSettings(stream, settings, game);
    if (!settings.default_name)
        settings.default_name = std::string(kDefaultName);
    stream.Close();
    LoadOffsets(stream, offsets);
}

void LoadOffsets(SettingsStream &stream, OffsetTable &offsets)
{
    EnterProgramDirectory(stream);
    stream.OpenForReading(std::string(kOffsetsFileName));
    ReadOffsets(stream, offsets);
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
            const std::optional<std::string> item =
                entry.hard_coded ? std::nullopt : OffsetItem(entry);
            if (item)
                stream.WriteListPart(*item, SettingsStream::ListItem);
        }
        stream.WriteListPart("", SettingsStream::ListClose);
        stream.WriteLine("");
    }
    stream.Close();
}
