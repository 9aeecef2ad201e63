/*
 * Byte-level path and text helpers that treat both '/' and '\' as separators on every platform and
 * open no files.
 */
#include "io/path_ops.h"

#include <cstdlib>
#include <filesystem>

namespace tavrel {

namespace {

constexpr std::size_t kTailLength = 3;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::string> FileExtension(std::string_view path)
{
    // i-- > 1 visits size-1 down to 1: '.sav' gives none, while 'slot.' gives an empty extension.
    for (std::size_t i = path.size(); i-- > 1;) {
        if (path[i] == '.')
            return std::string(path.substr(i + 1));
    }
    return std::nullopt;
}

std::string BaseName(std::string_view path)
{
    std::size_t end = path.size();
    // Trailing separators go first, so 'saves/slot/' gives 'slot'; an empty path, or one of
    // separators only such as '//', comes back whole.
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return std::string(path);
    std::size_t begin = end;
    while (begin > 0 && !IsSeparator(path[begin - 1]))
        --begin;
    return std::string(path.substr(begin, end - begin));
}

bool EndsWithText(std::string_view text, std::string_view tail)
{
    // A tail of any other length gives false rather than a shorter comparison.
    if (tail.size() != kTailLength || text.size() < kTailLength)
        return false;
    const std::string_view last = text.substr(text.size() - kTailLength);
    for (std::size_t i = 0; i < kTailLength; ++i) {
        if (FoldAscii(last[i]) != FoldAscii(tail[i]))
            return false;
    }
    return true;
}

std::optional<std::string> AbsoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
#ifdef _WIN32
    if (!value || !std::filesystem::path(value).is_absolute())
        return std::nullopt;
#else
    // Elsewhere only a leading '/' counts; an unset variable or a relative value gives none.
    if (!value || value[0] != '/')
        return std::nullopt;
#endif
    return std::string(value);
}

} // namespace tavrel
