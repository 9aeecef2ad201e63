#pragma once

#include <QIcon>
#include <QString>

inline constexpr int kProgramIconId = 167;

// Resource path of the picture or icon with this identifier.
QString ImagePath(int id);

// Icon 167, shown on every window of the program.
QIcon ProgramIcon();
