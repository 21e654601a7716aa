#include "platform/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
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
    // Not a name in a folder all users share (/tmp): another user could make it first
    // and keep both programs from registering. The user's own cache folder is his alone.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zernoskop");
#else
    return QDir::tempPath() + QStringLiteral("/zernoskop-") + qEnvironmentVariable("USERNAME");
#endif
}

#ifdef Q_OS_UNIX
// The longest folder whose sockets still fit a socket address: the folder, a slash and
// the socket's name (SocketFileName: "w-" and 32 hex digits).
constexpr qsizetype kMaxFolderBytes = qsizetype(sizeof(sockaddr_un::sun_path)) - 1 - 1 - 34;

QString Quoted(const QString& path)
{
    return QStringLiteral("\"") + QDir::toNativeSeparators(path) + QStringLiteral("\"");
}

// The user's name for a user id, or the number where the system knows no name.
QString UserName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(uid);
}
#endif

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
        return refuse(QStringLiteral("Папка связи программ не задана"));
#ifdef Q_OS_UNIX
    const QString folder = QStringLiteral("папки связи программ ") + Quoted(path);
    const QByteArray native = QFile::encodeName(path);
    if (native.size() > kMaxFolderBytes)
        return refuse(QStringLiteral("Путь ") + folder +
                      QStringLiteral(" слишком длинный (%1 байт, не более %2)")
                          .arg(native.size())
                          .arg(kMaxFolderBytes));
    const auto unusable = [&](int code) {
        return refuse(QStringLiteral("Папка связи программ ") + Quoted(path) +
                      QStringLiteral(" недоступна (") + SystemErrorText(code) +
                      QStringLiteral(")"));
    };
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT || !create)
            return unusable(errno);
        // The folders above it are the user's own (his cache folder) or named by him.
        QDir().mkpath(QFileInfo(path).path());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return unusable(errno);
        // Look again: another process may have made it between our two calls.
        if (::lstat(native.constData(), &info) != 0)
            return unusable(errno);
    }
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("На месте ") + folder +
                      QStringLiteral(" стоит файл, ссылка, канал или устройство"));
    if (info.st_uid != ::geteuid())
        return refuse(QStringLiteral("Папка связи программ ") + Quoted(path) +
                      QStringLiteral(" принадлежит другому пользователю (") +
                      UserName(info.st_uid) + QStringLiteral(")"));
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(QStringLiteral("В папку связи программ ") + Quoted(path) +
                      QStringLiteral(" могут писать другие пользователи (права %1)")
                          .arg(info.st_mode & 07777, 3, 8, QLatin1Char('0')));
    return true;
#else
    // Elsewhere the local sockets are named pipes guarded by their own access lists.
    if (create && !QDir().mkpath(path))
        return refuse(QStringLiteral("Папка связи программ \"") + path +
                      QStringLiteral("\" не создаётся"));
    return QFileInfo(path).isDir() || refuse(QStringLiteral("Папка связи программ \"") + path +
                                             QStringLiteral("\" не является папкой"));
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
