#pragma once
// Opening a serial port device file for exclusive use: only a character device that is a
// terminal is opened (opening some other kind of device file has effects of its own),
// non-blocking, locked against a second opener and in the terminal's exclusive mode.

#include <QString>

namespace platform {

// Why a serial device could not be opened.
struct SerialOpenError
{
    enum Kind
    {
        None,
        CannotOpen,  // missing, not permitted, or in use by another opener
        NotTerminal, // not a character device, or one that is not a terminal
    };
    Kind kind = None;
    int code = 0; // the system's error number; 0 when the file is of the wrong kind
    QString text; // the reason in words, after the path
};

// The descriptor, or -1 with *error set.
int OpenSerialDevice(const QString& path, SerialOpenError* error = nullptr);
// Gives up the exclusive use and closes; nothing for -1.
void CloseSerialDevice(int fd);

// "COM"n's device: %1 of the pattern is n - 1 ("/dev/ttyS%1" gives /dev/ttyS0 for COM1);
// a pattern without %1 names the device itself.
QString SerialDeviceName(const QString& pattern, int comNumber);

} // namespace platform
