#include "ui/images.h"

QString ImagePath(int id)
{
    return QStringLiteral(":/images/%1.png").arg(id);
}

QIcon ProgramIcon()
{
    return QIcon(ImagePath(kProgramIconId));
}
