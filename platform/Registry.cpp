#include "platform/Registry.h"

#include "platform/RegularFile.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

namespace {

QMutex storageMutex;
QString storageFile; // guarded by storageMutex

QString StorageFile()
{
    QMutexLocker lock(&storageMutex);
    return storageFile;
}

// "Settings" + "CloseDisabled" -> "Settings/CloseDisabled"; a sub-key written with
// backslashes as in the registry ("RemoteLog\\Extra") gives nested groups as well.
QString KeyPath(const QString& subKey, const QString& name)
{
    QString path = subKey;
    path.replace(u'\\', u'/');
    return path.isEmpty() ? name : path + u'/' + name;
}

const QString kOrganization = QStringLiteral("VORAX");
const QString kApplication = QStringLiteral("Norvell");

// The files QSettings reads for the native store of this user: the application's and the
// organisation's file in the user's configuration folder, then in each system-wide one
// ($XDG_CONFIG_DIRS). None on Windows, where the store is the registry itself.
QStringList NativeStoreFiles()
{
    QStringList files;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : folders)
        files << QDir(folder).filePath(kOrganization + u'/' + kApplication + u".conf");
    for (const QString& folder : folders)
        files << QDir(folder).filePath(kOrganization + u".conf");
#endif
    return files;
}

QString RefusalText(const QString& file, const QString& why)
{
    return QStringLiteral("Файл настроек \"") + QDir::toNativeSeparators(file) +
           QStringLiteral("\" не читается (") + why +
           QStringLiteral(").\nОн не будет прочитан: действуют значения по умолчанию, "
                          "изменения не сохраняются.");
}

// Why a plain file of the store cannot be read; empty when it can. It is really opened,
// as QSettings will open it, so the rights of the effective user decide (access() would
// ask about the real one). QSettings would read such a file as empty, and a write would
// replace it with the one value written.
QString ReadRefusalOf(const QString& file)
{
    QFile probe(file);
    errno = 0;
    if (OpenRegularFile(probe, QIODevice::ReadOnly))
        return {};
    return SystemErrorText(errno);
}

// What the system says of a file of the store, as the effective user (QFileInfo may ask
// with the real user's rights): missing only when it, or a folder on its way, is not there.
// A look-up refused (a folder on its way the user may not enter) is no missing file:
// QSettings would read the store as empty all the same, and what it holds would silently
// not apply.
struct Lookup
{
    bool Missing = false;
    bool PlainFile = false;
    QString Refused; // why the look-up failed
};

Lookup LookUp(const QString& file)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(file).constData(), &status) == 0)
        return {false, S_ISREG(status.st_mode), {}};
    if (errno == ENOENT || errno == ENOTDIR)
        return {true, false, {}};
    return {false, false, SystemErrorText(errno)};
#else
    const QFileInfo info(file);
    return {!info.exists(), info.isFile(), {}};
#endif
}

// The refusal for the first of `files` that is there but is no plain file, that cannot be
// read, or that cannot be looked up; empty when every one is a readable plain file or
// missing.
QString RefusalOf(const QStringList& files)
{
    for (const QString& file : files) {
        const Lookup found = LookUp(file);
        if (found.Missing)
            continue;
        if (!found.Refused.isEmpty())
            return RefusalText(file, found.Refused);
        if (!found.PlainFile)
            return RefusalText(file, QStringLiteral("на месте файла стоит канал, устройство "
                                                    "или папка"));
        if (const QString why = ReadRefusalOf(file); !why.isEmpty())
            return RefusalText(file, why);
    }
    return {};
}

std::optional<int> ToInteger(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

} // namespace

void Registry::SetStorageFile(const QString& path)
{
    QMutexLocker lock(&storageMutex);
    storageFile = path;
}

Registry::Registry()
{
    const QString file = StorageFile();
    // QSettings reads its files as it is made.
    refused_ = RefusalOf(file.isEmpty() ? NativeStoreFiles() : QStringList{file});
    if (!refused_.isEmpty())
        return;
    if (!file.isEmpty()) {
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
        return;
    }
#ifdef Q_OS_WIN
    // HKEY_LOCAL_MACHINE\SOFTWARE\VORAX\Norvell, where the programs have always kept it.
    constexpr auto scope = QSettings::SystemScope;
#else
    constexpr auto scope = QSettings::UserScope;
#endif
    settings_ =
        std::make_unique<QSettings>(QSettings::NativeFormat, scope, kOrganization, kApplication);
}

Registry::~Registry() = default;

QVariant Registry::Read(const QString& subKey, const QString& name, const QVariant& def) const
{
    return settings_ ? settings_->value(KeyPath(subKey, name), def) : def;
}

int Registry::ReadInteger(const QString& subKey, const QString& name, int def) const
{
    return ToInteger(Read(subKey, name, QVariant())).value_or(def);
}

bool Registry::ReadBool(const QString& subKey, const QString& name, bool def) const
{
    const QVariant v = Read(subKey, name, QVariant());
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const auto n = ToInteger(v);
    return n ? *n != 0 : def;
}

QString Registry::ReadString(const QString& subKey, const QString& name, const QString& def) const
{
    const QVariant v = Read(subKey, name, QVariant());
    return v.isValid() ? v.toString() : def;
}

bool Registry::Write(const QString& subKey, const QString& name, const QVariant& value)
{
    if (!settings_ || !settings_->isWritable())
        return false;
    const bool isBool = value.typeId() == QMetaType::Bool;
    settings_->setValue(KeyPath(subKey, name), isBool ? QVariant(value.toBool() ? 1 : 0) : value);
    settings_->sync(); // the other program reads the store, not our cache
    return settings_->status() == QSettings::NoError;
}

bool Registry::ValueExists(const QString& subKey, const QString& name) const
{
    return settings_ && settings_->contains(KeyPath(subKey, name));
}

} // namespace platform
