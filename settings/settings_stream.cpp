#include "settings/settings_stream.h"

#include "io/real_file_system.h"
#include "io/replace_file.h"

namespace tavrel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The first run of characters other than `separator`: the key of an entry or
// the name of a list, even when the line begins with the separator.
std::string FirstRunWithout(const std::string &line, char separator)
{
    const std::size_t begin = line.find_first_not_of(separator);
    if (begin == std::string::npos)
        return {};
    return line.substr(begin, line.find(separator, begin) - begin);
}

} // namespace

void SettingsStream::OpenForReading(const std::string &path)
{
    Close();
    CreateMissingFile(path);
    // A pipe or a device in place of the file reads as no file, at once.
    file_.reset(DiskFileSystem().OpenForReading(path));
    if (file_)
        std::setvbuf(file_.get(), nullptr, _IOFBF, BUFSIZ); // read a character at a time
    in_list_ = false;
    item_counter_ = 0;
}

void SettingsStream::OpenForWriting(const std::string &path)
{
    Close();
    write_target_ = path;
}

void SettingsStream::Close()
{
    key_.clear();
    value_.clear();
    if (write_target_)
        FinishWriting();
    file_.reset();
}

// Settings are never reported: a file that cannot be replaced keeps its content.
void SettingsStream::FinishWriting()
{
    (void)ReplaceFile(DiskFileSystem(), *write_target_, written_);
    write_target_.reset();
    written_.clear();
}

ReadReport SettingsStream::ReadEntry()
{
    // A list's opening line is never reported by itself: the read goes on to
    // whatever follows and reports it as a list item. A loop rather than a
    // recursive call, so a long run of empty lists cannot exhaust the stack.
    bool opened_list = false;
    std::optional<ReadReport> report;
    while (!report)
        report = NextReport(opened_list);
    return opened_list ? ReadReport::ReadListItem : *report;
}

std::optional<ReadReport> SettingsStream::NextReport(bool &opened_list)
{
    if (!file_)
        return ReadReport::ReadEnd;
    const std::optional<std::string> line = ReadPhysicalLine();
    if (!line) {
        Close();
        return ReadReport::ReadEnd;
    }
    if (line->empty() || line->front() == '*')
        return std::nullopt;
    return in_list_ ? ListLine(*line) : OutsideLine(*line, opened_list);
}

std::optional<ReadReport> SettingsStream::ListLine(const std::string &line)
{
    if (line.find('>') != std::string::npos) {
        in_list_ = false;
        item_counter_ = 0;
        return std::nullopt;
    }
    value_ = line;
    ++item_counter_;
    return ReadReport::ReadListItem;
}

// A line made only of '=' or only of '<' has no key; it is skipped like a
// comment instead of reporting an empty key.
std::optional<ReadReport> SettingsStream::OutsideLine(const std::string &line, bool &opened_list)
{
    if (const std::size_t equals = line.find('='); equals != std::string::npos) {
        std::string key = FirstRunWithout(line, '=');
        if (key.empty())
            return std::nullopt;
        key_ = std::move(key);
        value_ = line.substr(equals + 1);
        return ReadReport::ReadKeyValue;
    }
    if (line.find('<') != std::string::npos) {
        std::string name = FirstRunWithout(line, '<');
        if (name.empty())
            return std::nullopt;
        key_ = std::move(name);
        in_list_ = true;
        opened_list = true;
        return std::nullopt;
    }
    key_ = line;
    return ReadReport::ReadBareKey;
}

// One physical line without its line end (LF, or CR LF), or none at the end of
// the file. A line reaching the length limit stops there; its rest, or its
// line end alone, is the next physical line.
std::optional<std::string> SettingsStream::ReadPhysicalLine()
{
    std::string line;
    while (line.size() < kMaxLineLength) {
        const int c = std::getc(file_.get());
        if (c == EOF)
            return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n')
            return line;
        if (c == '\r') {
            const int next = std::getc(file_.get());
            if (next == '\n')
                return line;
            if (next != EOF)
                std::ungetc(next, file_.get());
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void SettingsStream::WriteEntry(std::string_view key, std::optional<std::string_view> value)
{
    Write(key);
    if (value) {
        Write("=");
        Write(*value);
    }
    Write(kLineEnd);
}

void SettingsStream::WriteLine(std::string_view text)
{
    Write(text);
    Write(kLineEnd);
}

void SettingsStream::WriteListPart(std::string_view text, int part)
{
    switch (part) {
    case ListOpen:
        Write(text);
        Write("<");
        Write(kLineEnd);
        break;
    case ListItem:
        WriteLine(text);
        break;
    case ListClose:
        WriteLine(">");
        break;
    default:
        break;
    }
}

void SettingsStream::SetProgramDirectory(std::optional<std::string_view> directory)
{
    if (directory)
        program_directory_ = std::string(*directory);
}

void SettingsStream::Write(std::string_view text)
{
    if (write_target_)
        written_.insert(written_.end(), text.begin(), text.end());
}

} // namespace tavrel
