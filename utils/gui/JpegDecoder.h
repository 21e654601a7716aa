#pragma once
// JPEG decoding through libjpeg. A damaged file gives an error text, never an exit and
// never a half-grey picture: libjpeg's warnings (a file cut short, corrupt data) count as
// errors too.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace utils {

// The picture as RGB32, or a null image with *error set (when error is given).
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);

} // namespace utils
