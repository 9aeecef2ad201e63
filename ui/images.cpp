#include "ui/images.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>

namespace tavrel {

namespace {

// Told the format, the reader leaves the image format plugins alone: finding
// out whether one of them reads the file would load every one of them.
void ReadAsPng(QImageReader &reader, const QString &path)
{
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
    reader.setFileName(path);
}

} // namespace

QPixmap LoadPicture(int id, QSize shown, qreal ratio)
{
    const QSize needed = (QSizeF(shown) * ratio).toSize();
    QImageReader reader;
    ReadAsPng(reader, QStringLiteral(":/images/%1.png").arg(id));
    const QSize single = reader.size(); // from the header, without decoding
    if (single.width() < needed.width() || single.height() < needed.height())
        reader.setFileName(QStringLiteral(":/images/%1@2x.png").arg(id));
    if (reader.size() != needed)
        reader.setScaledSize(needed);
    QPixmap picture = QPixmap::fromImage(reader.read());
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void SetProgramIcon()
{
    if (!QApplication::windowIcon().isNull())
        return;
    // Title and task bars at one and two device pixels per pixel. Larger
    // views, such as window switchers, take the installed desktop icons.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader;
        ReadAsPng(reader, QStringLiteral(":/icons/%1x%1/tavrel.png").arg(size));
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

} // namespace tavrel
