/*
 * Converts paths both ways through QFile's file name decoding and encoding, keeping byte strings
 * on the engine side.
 */
#include "ui/path_text.h"

#include <QByteArray>
#include <QFile>

namespace tavrel {

QString PathToText(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string TextToPath(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace tavrel
