#include "platform/Registry.h"

#include <QMutex>
#include <QSettings>

#include <limits>
#include <optional>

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
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, scope, QStringLiteral("VORAX"),
                                            QStringLiteral("Norvell"));
}

Registry::~Registry() = default;

QVariant Registry::Read(const QString& subKey, const QString& name, const QVariant& def) const
{
    return settings_->value(KeyPath(subKey, name), def);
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
    if (!settings_->isWritable())
        return false;
    const bool isBool = value.typeId() == QMetaType::Bool;
    settings_->setValue(KeyPath(subKey, name), isBool ? QVariant(value.toBool() ? 1 : 0) : value);
    settings_->sync(); // the other program reads the store, not our cache
    return settings_->status() == QSettings::NoError;
}

bool Registry::ValueExists(const QString& subKey, const QString& name) const
{
    return settings_->contains(KeyPath(subKey, name));
}

} // namespace platform
