#pragma once
// The one place where the Windows font names the forms and components ask for are turned
// into fonts a Debian system has. Arial-like and MS Sans Serif faces become Liberation
// Sans, Times-like faces Liberation Serif, Courier-like faces Liberation Mono; Tahoma,
// Verdana, the "System" font and any unknown name become DejaVu Sans (it covers Cyrillic).
// A name that already is an installed family is kept.

#include <QFont>
#include <QString>

namespace utils {

// The family to use for a Windows font name (compared ignoring case and outer blanks).
QString MapFontFamily(const QString& windowsName);

// A font of the mapped family; pointSize <= 0 keeps the default size.
QFont MakeFont(const QString& windowsName, int pointSize, bool bold = false, bool italic = false);

} // namespace utils
