#include "platform/SerialDevice.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int failWith(int fd, SerialOpenError* error, SerialOpenError::Kind kind, int code,
             const QString& path, const QString& what)
{
    if (fd >= 0)
        ::close(fd);
    if (error)
        *error = {kind, code, path + QStringLiteral(": ") + what};
    return -1;
}

int failWithErrno(int fd, SerialOpenError* error, SerialOpenError::Kind kind, const QString& path)
{
    const int code = errno;
    return failWith(fd, error, kind, code, path, QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace

int OpenSerialDevice(const QString& path, SerialOpenError* error)
{
    using Kind = SerialOpenError::Kind;
    const QByteArray name = QFile::encodeName(path);
    // Checked before opening: opening some other kind of device file has effects of its own.
    struct stat st
    {
    };
    if (path.isEmpty())
        errno = ENOENT;
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return failWithErrno(-1, error, Kind::CannotOpen, path);
    if (!S_ISCHR(st.st_mode))
        return failWith(-1, error, Kind::NotTerminal, 0, path,
                        QStringLiteral("not a character device"));
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(-1, error, Kind::CannotOpen, path);
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd))
        return failWith(fd, error, Kind::NotTerminal, 0, path, QStringLiteral("not a terminal"));
    // Not shared: a second program (or a second component) on the same port is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        return failWith(fd, error, Kind::CannotOpen, code, path, QStringLiteral("in use"));
    }
    (void)::ioctl(fd, TIOCEXCL);
    return fd;
}

void CloseSerialDevice(int fd)
{
    if (fd < 0)
        return;
    // The exclusive mode stays on the terminal while anyone else holds it open (the far
    // end of a pseudo-terminal): give it up so the port can be opened again.
    (void)::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

QString SerialDeviceName(const QString& pattern, int comNumber)
{
    if (!pattern.contains(QStringLiteral("%1")))
        return pattern;
    return QString(pattern).replace(QStringLiteral("%1"), QString::number(comNumber - 1));
}

} // namespace platform
