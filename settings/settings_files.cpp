#include "settings/settings_files.h"

#include "settings/settings_flags.h"
#include "settings/settings_location.h"
#include "settings/settings_stream.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

namespace {

constexpr std::string_view kSettingsHeader = "* Tavrel Corvane data";
constexpr std::string_view kOffsetsHeader = "* Tavrel file types and hex offsets";

// Keys compare exactly, letter case included.
constexpr std::string_view kRecentKey = "RECENT";
constexpr std::string_view kNameKey = "NAME_EN";
constexpr std::string_view kStartSfKey = "STARTSF";
constexpr std::string_view kOffsetsKey = "TYPE_OFF";
constexpr std::string_view kBackupsKey = "BACKUPS";
// More copies than anyone scrolls through; a larger number reads as this.
constexpr int kMaxBackupsKept = 9999;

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

// The path of one settings file, its folder created when missing.
std::string SettingsPath(const SettingsStream &stream, std::string_view name)
{
    const std::string folder = SettingsFolder(stream.ProgramDirectory().value_or(""));
    CreateSettingsFolder(folder);
    return SettingsFilePath(folder, name);
}

bool SameEntry(const OffsetEntry &a, const OffsetEntry &b)
{
    return a.pattern == b.pattern && a.game == b.game;
}

const OffsetEntry *FindSame(const OffsetTable &table, const OffsetEntry &entry)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const OffsetEntry &e) { return SameEntry(e, entry); });
    return found == table.end() ? nullptr : &*found;
}

OffsetTable UserEntries(const OffsetTable &table)
{
    OffsetTable user;
    std::copy_if(table.begin(), table.end(), std::back_inserter(user),
                 [](const OffsetEntry &entry) { return !entry.hard_coded; });
    return user;
}

// The user entries of the offsets file as it is now.
OffsetTable ReadOffsetsFile(const std::string &path)
{
    SettingsStream stream;
    stream.OpenForReading(path);
    OffsetTable offsets;
    ReadOffsets(stream, offsets);
    return offsets;
}

// A number of copies: decimal digits alone; none for anything else.
std::optional<int> BackupsKept(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int kept = 0;
    for (char digit : text)
        kept = std::min(kept * 10 + (digit - '0'), kMaxBackupsKept);
    return kept;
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
    } else if (key == kBackupsKey) {
        if (const std::optional<int> kept = BackupsKept(stream.Value()))
            settings.backups_kept = kept;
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
    stream.OpenForReading(SettingsPath(stream, kSettingsFileName));
    ReadSettings(stream, settings, game);
    if (!settings.default_name)
        settings.default_name = std::string(kDefaultName);
    stream.Close();
    LoadOffsets(stream, offsets);
}

void LoadOffsets(SettingsStream &stream, OffsetTable &offsets)
{
    stream.OpenForReading(SettingsPath(stream, kOffsetsFileName));
    OffsetTable read;
    ReadOffsets(stream, read);
    stream.Close();
    offsets.insert(offsets.end(), read.begin(), read.end());
    stream.SetFiledOffsets(std::move(read));
}

void SaveSettings(SettingsStream &stream, const Settings &settings, GameMode game,
                  const OffsetTable &offsets)
{
    stream.OpenForWriting(SettingsPath(stream, kSettingsFileName));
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
    if (settings.backups_kept) {
        stream.WriteEntry(kBackupsKey, std::to_string(*settings.backups_kept));
        stream.WriteLine("");
    }
    stream.Close();
    SaveOffsets(stream, offsets);
}

void SaveOffsets(SettingsStream &stream, const OffsetTable &offsets)
{
    const std::string path = SettingsPath(stream, kOffsetsFileName);
    OffsetTable merged =
        MergeOffsets(UserEntries(offsets), stream.FiledOffsets(), ReadOffsetsFile(path));
    stream.OpenForWriting(path);
    stream.WriteLine(kOffsetsHeader);
    stream.WriteLine("");
    if (!offsets.empty() || !merged.empty()) {
        stream.WriteListPart(kOffsetsKey, SettingsStream::ListOpen);
        for (const OffsetEntry &entry : merged) {
            if (const std::optional<std::string> item = OffsetItem(entry))
                stream.WriteListPart(*item, SettingsStream::ListItem);
        }
        stream.WriteListPart("", SettingsStream::ListClose);
        stream.WriteLine("");
    }
    stream.Close();
    stream.SetFiledOffsets(std::move(merged));
}

OffsetTable MergeOffsets(const OffsetTable &ours, const OffsetTable &filed,
                         const OffsetTable &on_disk)
{
    OffsetTable merged;
    for (const OffsetEntry &entry : ours) {
        const OffsetEntry *before = FindSame(filed, entry);
        const OffsetEntry *now = FindSame(on_disk, entry);
        const bool unchanged = before && before->roster_offset == entry.roster_offset;
        merged.push_back(unchanged && now ? *now : entry);
    }
    for (const OffsetEntry &entry : on_disk) {
        if (!FindSame(merged, entry))
            merged.push_back(entry);
    }
    return merged;
}

} // namespace tavrel
