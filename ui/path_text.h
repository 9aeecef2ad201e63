#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tavrel {

// File paths cross between Qt and the engine in the file system's own
// encoding, never as Latin-1 save data.
QString PathToText(std::string_view path);
std::string TextToPath(const QString &text);

} // namespace tavrel
