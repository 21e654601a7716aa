/*
 * Helpers around the workstation's settings INI file. They find the legacy system folder from an
 * environment variable, move the settings file from there into the local folder, write single
 * keys, and save and restore a form's bounds. Each read or write opens its own IniFile on the
 * given path. LoadFormPosition and SaveFormPosition use the same section, named after the form's
 * objectName, and the same four keys, so what one writes the other reads back.
 */
#include "workstation/ui/SettingsFiles.h"

#include "platform/FileLookup.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace ws {

QString SystemFolder()
{
    // qEnvironmentVariable gives an empty string when the variable is not set. The caller treats
    // that as "no system folder".
    return qEnvironmentVariable("ZUK_SYSTEM_DIR");
}

bool CopyIniFromWindowsDir(const QString& systemDir, const QString& localDir)
{
    const QString localPath = QDir(localDir).filePath(kSettingsFileName);
    // This is a lambda rather than a value because the answer changes once the copy below has run.
    // The lookup ignores case, so "norvell.ini" also counts as present.
    const auto localExists = [&] {
        return !platform::FindFileCaseInsensitive(localDir, kSettingsFileName).isEmpty();
    };
    // With no system folder, or no settings file in it, the result is only whether a local file
    // already exists.
    if (systemDir.isEmpty())
        return localExists();
    const QString systemPath = platform::FindFileCaseInsensitive(systemDir, kSettingsFileName);
    if (systemPath.isEmpty())
        return localExists();
    // The same folder twice would delete the only copy.
    if (QFileInfo(systemPath).canonicalFilePath() ==
        QFileInfo(QDir(localDir).filePath(QFileInfo(systemPath).fileName())).canonicalFilePath())
        return true;
    // An existing local file wins. No copy is made, but the system folder's copy is still removed
    // below.
    if (!localExists())
        QFile::copy(systemPath, localPath);
    // The old copy goes only once the settings are safe in the local folder.
    if (!localExists())
        return false;
    // A failed delete is ignored and the call still returns true, since the local folder holds the
    // settings.
    QFile::remove(systemPath);
    return true;
}

bool WriteIniInteger(const QString& section, const QString& key, int value, const QString& iniPath)
{
    // A fresh IniFile is opened for each write, so these helpers keep no state between calls.
    return platform::IniFile(iniPath).WriteInteger(section, key, value);
}

bool WriteIniBool(const QString& section, const QString& key, bool value, const QString& iniPath)
{
    return platform::IniFile(iniPath).WriteBool(section, key, value);
}

void LoadFormPosition(QWidget& form, int left, int top, int width, int height,
                      const QString& iniPath)
{
    const platform::IniFile ini(iniPath);
    const QString section = form.objectName();
    // Each key falls back to its own default separately, so a section that lacks only Height still
    // keeps the stored Left, Top and Width.
    const int x = ini.ReadInteger(section, QStringLiteral("Left"), left);
    const int y = ini.ReadInteger(section, QStringLiteral("Top"), top);
    const int w = ini.ReadInteger(section, QStringLiteral("Width"), width);
    const int h = ini.ReadInteger(section, QStringLiteral("Height"), height);
    // The position is applied before the size. Both are taken as-is, with no check against the
    // screen.
    form.move(x, y);
    form.resize(w, h);
}

bool SaveFormPosition(const QWidget& form, const QString& iniPath)
{
    platform::IniFile ini(iniPath);
    const QString section = form.objectName();
    // The outer frame's position with the inner size, as LoadFormPosition applies them.
    return ini.WriteInteger(section, QStringLiteral("Left"), form.x()) &&
           ini.WriteInteger(section, QStringLiteral("Top"), form.y()) &&
           ini.WriteInteger(section, QStringLiteral("Width"), form.width()) &&
           ini.WriteInteger(section, QStringLiteral("Height"), form.height());
}

} // namespace ws
