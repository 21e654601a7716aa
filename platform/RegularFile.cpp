#include "platform/RegularFile.h"

#include "platform/FileStatus.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

bool IsRegularFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

namespace {

bool Refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

const QString kNotRegular = QStringLiteral("not a regular file");

} // namespace

#ifdef Q_OS_UNIX
namespace {

// Opened without blocking and examined through the descriptor itself, so what is checked
// is what is read, even if the name is replaced in between. `make` adds O_CREAT.
int OpenDescriptor(const QString& path, QIODevice::OpenMode mode, bool make, QString* error)
{
    int flags = O_CLOEXEC | O_NONBLOCK | (make ? O_CREAT : 0);
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(name.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno stays the open's, for callers that name the cause themselves.
        const int code = errno;
        Refuse(error, QString::fromLocal8Bit(std::strerror(code)));
        errno = code;
        return -1;
    }
    // The type alone: a report base opened for each row it appends must not have its
    // times queried before its writes (see FileStatus.h).
    if (!IsRegularDescriptor(fd)) {
        ::close(fd);
        Refuse(error, kNotRegular);
        return -1;
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        Refuse(error, why);
        return -1;
    }
    return fd;
}

bool OpenFileOn(QFile& file, QIODevice::OpenMode mode, bool make, QString* error)
{
    const int fd = OpenDescriptor(file.fileName(), mode, make, error);
    if (fd < 0)
        return false;
    // Cut only now that the file is known to be a plain one.
    if (mode & QIODevice::Truncate) {
        if (::ftruncate(fd, 0) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return Refuse(error, why);
        }
        mode &= ~QIODevice::Truncate;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        const QString why = file.errorString();
        ::close(fd);
        return Refuse(error, why);
    }
    return true;
}

} // namespace

int OpenRegularDescriptor(const QString& path, QIODevice::OpenMode mode, QString* error)
{
    return OpenDescriptor(path, mode, false, error);
}
#endif

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, QString* error)
{
#ifdef Q_OS_UNIX
    return OpenFileOn(file, mode, false, error);
#else
    if (!IsRegularFile(file.fileName()))
        return Refuse(error, kNotRegular);
    return file.open(mode) || Refuse(error, file.errorString());
#endif
}

bool OpenOrMakeRegularFile(QFile& file, QIODevice::OpenMode mode, QString* error)
{
#ifdef Q_OS_UNIX
    return OpenFileOn(file, mode, true, error);
#else
    if (file.exists() && !IsRegularFile(file.fileName()))
        return Refuse(error, kNotRegular);
    return file.open(mode) || Refuse(error, file.errorString());
#endif
}

} // namespace platform
