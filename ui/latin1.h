#pragma once

#include <QString>

#include <string_view>

namespace tavrel {

// Save data and the program's own texts are 8-bit: each byte is one Latin-1
// character, so every byte 0-255 comes back unchanged through toLatin1().
inline QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace tavrel
