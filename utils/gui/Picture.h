#pragma once
// Picture files: bitmaps, icons and other formats Qt reads through Qt, JPEG files
// through libjpeg (JpegDecoder.h), chosen by the file's extension.
//
// The original programs drew their start-up logo straight onto the screen; Qt has no
// such surface, so the drawing routines here paint on whatever the caller gives them
// (a splash window's painter, typically), at the same coordinates.

#include <QImage>
#include <QPainter>
#include <QString>

namespace utils {

// The picture of the file, or a null image with *error set. ".jpg", ".jpeg", ".jpe" and
// ".jfif" (any case) go to the JPEG decoder; everything else to Qt's readers.
QImage LoadPicture(const QString& path, QString* error = nullptr);

// Draws an icon file (extension exactly ".ico") or a bitmap file (exactly ".bmp") with
// its top-left corner at (x, y). Other extensions, upper-case ones included, and missing
// or unreadable files draw nothing. Returns whether something was drawn.
bool DrawImageFile(QPainter& screen, int x, int y, const QString& fileName);

// Draws the bitmap at its own size with its top-left corner at (x, y).
void DrawBitmapOnScreen(QPainter& screen, int x, int y, const QImage& bitmap);

} // namespace utils
