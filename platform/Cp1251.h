#pragma once
// Code page 1251 (Windows Cyrillic): the single-byte text of the system's files and of
// the settings file. Bytes 0x00..0x7F are ASCII; 0x80..0xFF come from a fixed table.

#include <QByteArray>
#include <QString>

namespace platform {

// Characters with no code in code page 1251 become '?'.
QByteArray ToCp1251(const QString& text);

// Every byte decodes to one character. The one byte without an assigned character,
// 0x98, becomes U+0098, so that decoding and encoding again gives back the same bytes.
QString FromCp1251(const QByteArray& bytes);
QString FromCp1251(const char* data, int length);

} // namespace platform
