#pragma once

#include <QPixmap>
#include <QSize>

// Picture `id` for a frame whose inside is `shown` pixels, on a screen with
// `ratio` device pixels per pixel. Each picture comes in two renditions, for
// the default dialog font at one and at two device pixels per pixel: the
// smaller one that covers the frame is decoded, and scaled only when the
// frame has another size.
QPixmap LoadPicture(int id, QSize shown, qreal ratio);

// Gives the application icon 167 (the window icon of every window that sets
// none) unless it has one: decoded once, at the sizes a desktop asks for.
void SetProgramIcon();
