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

int failWith(int fd, QString* error, const QString& what)
{
    if (fd >= 0)
        ::close(fd);
    if (error)
        *error = what;
    return -1;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

int OpenSerialDevice(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return failWith(-1, error, path + QStringLiteral(": ") + errnoText());
    if (!S_ISCHR(st.st_mode))
        return failWith(-1, error, path + QStringLiteral(": not a character device"));
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failWith(-1, error, path + QStringLiteral(": ") + errnoText());
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd))
        return failWith(fd, error, path + QStringLiteral(": not a terminal"));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failWith(fd, error, path + QStringLiteral(": in use"));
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
