#include "link/serial/CommDevice.h"

#include "link/serial/CommLog.h"
#include "link/serial/CommsError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zuk {

namespace {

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
    const QByteArray name = QFile::encodeName(path);
    // Checked before opening: opening some other kind of device file has effects of its own.
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        Fail(-1, kPortOpenError, path, path.isEmpty() ? ENOENT : errno);
    if (!S_ISCHR(st.st_mode))
        Fail(-1, kNotCommHandleError, path, 0);

    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail(-1, kPortOpenError, path, errno);
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd))
        Fail(fd, kNotCommHandleError, path, 0);
    // Not shared: a second program (or a second component) on the same port is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        Fail(fd, kPortOpenError, path, errno);
    (void)::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        Fail(fd, kNotCommHandleError, path, errno);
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
    if (fd < 0)
        return;
    // The exclusive mode stays on the terminal while anyone else holds it open (the far
    // end of a pseudo-terminal): give it up so the port can be opened again.
    (void)::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

} // namespace zuk
