#pragma once

#include <QPixmap>
#include <QSize>

namespace tavrel {

// Picture `id` for a frame whose inside is `shown` pixels, on a screen with
// `ratio` device pixels per pixel. Each picture comes in two renditions, for
// the default dialog font at one and at two device pixels per pixel: the
// smaller one that covers the frame is decoded, and scaled only when the
// frame has another size.
QPixmap LoadPicture(int id, QSize shown, qreal ratio);

// Makes icon 167 the application's icon, which every window shows, unless
// the application has one: decoded once, at the sizes title and task bars use.
void SetProgramIcon();

} // namespace tavrel
