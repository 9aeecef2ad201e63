#pragma once

#include "savefile/offset_table.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel {

// What one ReadEntry met.
enum class ReadReport : int {
    ReadEnd = 0,      // no file, or end of file (the stream has closed itself)
    ReadKeyValue = 1, // "key=value"
    ReadListItem = 2, // one item of the list named by Key()
    ReadBareKey = 3,  // a line that is neither entry nor list
};

// Reads and writes the line-oriented settings format: "*" comments, empty
// lines, "key=value" entries, bare keys and "name<" ... ">" lists. Lines are
// at most 255 characters; longer ones read as 255-character pieces. Files are
// written with CR LF on every platform so they stay interchangeable with the
// ones the Windows build writes; CR LF and LF both read as a line end.
//
// The stream also holds the program directory, which decides where both
// settings files live, and the offsets last filed there.
class SettingsStream
{
public:
    enum ListPart : int { ListOpen = 0, ListItem = 1, ListClose = 2 };

    // Longest physical line; a longer one reads as several lines of this length.
    static constexpr std::size_t kMaxLineLength = 255;

    SettingsStream() = default;
    ~SettingsStream() { Close(); }
    SettingsStream(const SettingsStream &) = delete;
    SettingsStream &operator=(const SettingsStream &) = delete;

    // Creates the file if missing (an existing one is left as it is), then opens
    // it for reading when it is a regular file; anything else reads as empty.
    void OpenForReading(const std::string &path);
    // Writes are collected and Close replaces the file with them in one step
    // (the save states' atomic replace): a failed save (read-only file or
    // folder, full disk) leaves the old file as it was instead of truncated.
    void OpenForWriting(const std::string &path);
    void Close();

    // Reads on to the next entry, bare key or list item. A list's opening and
    // closing lines are never reported: the read goes on past them, and one
    // that met an opening line reports as ReadListItem (an empty list at the
    // end of the file gives one such report with empty texts). Lines made only
    // of '=' and, outside a list, only of '<' have no key and are skipped.
    ReadReport ReadEntry();
    const std::string &Key() const { return key_; }
    const std::string &Value() const { return value_; }
    // Position of the current list item from 0; -1 outside a list.
    int ItemIndex() const { return item_counter_ - 1; }

    // Every writer does nothing while the stream is not open for writing.
    void WriteEntry(std::string_view key, std::optional<std::string_view> value = std::nullopt);
    void WriteLine(std::string_view text);
    void WriteListPart(std::string_view text, int part);

    void SetProgramDirectory(std::optional<std::string_view> directory);
    const std::optional<std::string> &ProgramDirectory() const { return program_directory_; }

    // The user entries of the offsets file as this program last read or wrote
    // them: a save tells its own changes from another editor's by them.
    void SetFiledOffsets(OffsetTable offsets) { filed_offsets_ = std::move(offsets); }
    const OffsetTable &FiledOffsets() const { return filed_offsets_; }

private:
    struct FileCloser
    {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };

    std::optional<std::string> ReadPhysicalLine();
    std::optional<ReadReport> NextReport(bool &opened_list);
    std::optional<ReadReport> ListLine(const std::string &line);
    std::optional<ReadReport> OutsideLine(const std::string &line, bool &opened_list);
    void Write(std::string_view text);
    void FinishWriting();

    std::unique_ptr<std::FILE, FileCloser> file_; // set while reading
    std::optional<std::string> write_target_;     // set while writing
    std::vector<std::uint8_t> written_;
    bool in_list_ = false;
    std::string value_;
    std::string key_;
    int item_counter_ = 0;
    std::optional<std::string> program_directory_;
    OffsetTable filed_offsets_;
};

} // namespace tavrel
