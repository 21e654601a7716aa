#include "platform/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QMutex overrideMutex;
QString overridePath;

QString DefaultFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return xdg + QStringLiteral("/zernoskop");
#ifdef Q_OS_UNIX
    const QString user = QString::number(::geteuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir::tempPath() + QStringLiteral("/zernoskop-") + user;
}

} // namespace

QString RuntimeFolderPath()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (!overridePath.isEmpty())
            return overridePath;
    }
    const QString fromEnvironment = qEnvironmentVariable("ZUK_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return DefaultFolder();
}

void SetRuntimeFolderOverride(const QString& path)
{
    QMutexLocker lock(&overrideMutex);
    overridePath = path;
}

bool CheckRuntimeFolder(const QString& path, bool create, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("no runtime folder"));
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT || !create)
            return refuse(path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return refuse(path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        // Look again: another process may have made it between our two calls.
        if (::lstat(native.constData(), &info) != 0)
            return refuse(path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return refuse(path + QStringLiteral(" is not a directory"));
    if (info.st_uid != ::geteuid())
        return refuse(path + QStringLiteral(" belongs to another user"));
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(path + QStringLiteral(" is writable by other users"));
    return true;
#else
    // Elsewhere the local sockets are named pipes guarded by their own access lists.
    if (create && !QDir().mkpath(path))
        return refuse(path + QStringLiteral(" cannot be created"));
    return QFileInfo(path).isDir() || refuse(path + QStringLiteral(" is not a directory"));
#endif
}

QString SocketFileName(const QString& title)
{
    // 128 bits of SHA-256 keep the path well inside the 108-byte socket address limit.
    const QByteArray digest =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).left(16);
    return QStringLiteral("w-") + QString::fromLatin1(digest.toHex());
}

QString SocketPathForTitle(const QString& title)
{
    return RuntimeFolderPath() + QLatin1Char('/') + SocketFileName(title);
}

} // namespace platform
