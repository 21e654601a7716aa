#pragma once
// The program's title: the caption of its message boxes and of its tray icon. Kept here
// rather than as Qt's application display name, which Qt would append to every window
// title ("Общая план-схема - ... — Зерноскоп"); window titles read exactly as set.

#include <QString>

namespace utils {

// The title set by the program; the application name until one is set.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

} // namespace utils
