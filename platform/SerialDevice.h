#pragma once
// Opening a serial port device file for exclusive use: only a character device that is a
// terminal is opened (opening some other kind of device file has effects of its own),
// non-blocking, locked against a second opener and in the terminal's exclusive mode.

#include <QString>

namespace platform {

// The descriptor, or -1 with *error set (the reason in words).
int OpenSerialDevice(const QString& path, QString* error = nullptr);
// Gives up the exclusive use and closes; nothing for -1.
void CloseSerialDevice(int fd);

// "COM"n's device: %1 of the pattern is n - 1 ("/dev/ttyS%1" gives /dev/ttyS0 for COM1);
// a pattern without %1 names the device itself.
QString SerialDeviceName(const QString& pattern, int comNumber);

} // namespace platform
