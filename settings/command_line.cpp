#include "settings/command_line.h"

#include <algorithm>

CommandLine::CommandLine(std::string_view text)
    : text_(text)
{
}

std::optional<std::string> CommandLine::NextCommandLineToken()
{
    if (position_ >= text_.size())
        return std::nullopt;
    const bool quoted = text_[position_] == '"';
    if (quoted)
        ++position_;
    const std::size_t begin = position_;
    position_ = std::min(text_.find(quoted ? '"' : ' ', begin), text_.size());
    std::string token = text_.substr(begin, position_ - begin);
    if (quoted && position_ < text_.size())
        ++position_; // the closing quote
    if (position_ < text_.size())
        ++position_; // the separating space, or whatever follows a closing quote
    return token;
}

std::string DirectoryOfPath(std::string_view path)
{
    for (std::size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/')
            return std::string(path.substr(0, i));
    }
    return {};
}

std::string ProgramDirectoryFromCommandLine(std::string_view command_line)
{
    CommandLine tokens(command_line);
    const std::optional<std::string> program = tokens.NextCommandLineToken();
    return program ? DirectoryOfPath(*program) : std::string();
}
