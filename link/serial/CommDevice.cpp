/*
 * Opens a serial device by path, reads its terminal attributes, rewrites them through
 * ApplyLineSettings and applies them at once, then drops any input already waiting. Every failure
 * goes through Fail, which logs the failure, closes whatever descriptor was obtained and throws
 * ECommsError.
 */
#include "link/serial/CommDevice.h"

#include "link/serial/CommLog.h"
#include "link/serial/CommsError.h"
#include "platform/SerialDevice.h"

#include <cerrno>
#include <termios.h>

namespace zuk {

namespace {

// The detail is the path alone when code is zero, otherwise the path followed by the system
// message. The value -1 is passed when nothing was opened yet, and CloseCommDevice does nothing
// for it.
[[noreturn]] void Fail(int fd, const QString& message, const QString& path, int code)
{
    const QString detail = code ? path + QStringLiteral(": ") + FormatLastError(code) : path;
    LogDebugInfo(message + QStringLiteral(" (") + detail + QLatin1Char(')'));
    CloseCommDevice(fd);
    throw ECommsError(message, detail);
}

} // namespace

int OpenCommDevice(const QString& path, const LineSettings& line)
{
    platform::SerialOpenError problem;
    const int fd = platform::OpenSerialDevice(path, &problem);
    // A NotTerminal problem becomes the not-a-comm-handle message; any other open failure becomes
    // the generic open error.
    if (fd < 0)
        Fail(-1,
             problem.kind == platform::SerialOpenError::NotTerminal ? kNotCommHandleError
                                                                    : kPortOpenError,
             path, problem.code);

    termios tio{};
    // tcgetattr fails on a descriptor that opened but is not a terminal, so this reports it as not
    // a comm handle.
    if (::tcgetattr(fd, &tio) != 0)
        Fail(fd, kNotCommHandleError, path, errno);
    // EINVAL stands in for settings that have no termios form, so the logged detail still carries
    // a system message.
    if (!ApplyLineSettings(tio, line))
        Fail(fd, kPortSettingsError, path, EINVAL);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail(fd, kPortSettingsError, path, errno);
    // What came while nobody had the port open is not an answer to anything of ours.
    ::tcflush(fd, TCIFLUSH);
    return fd;
}

void CloseCommDevice(int fd)
{
    platform::CloseSerialDevice(fd);
}

} // namespace zuk
