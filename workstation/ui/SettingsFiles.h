#pragma once
// The workstation's settings file "Norvell.ini" of the current directory: the move of an
// older copy out of the system folder, single-key writes and the saved window positions
// (a section named after the form with Left, Top, Width, Height).

#include <QString>

class QWidget;

namespace ws {

inline const QString kSettingsFileName = QStringLiteral("Norvell.ini");

// The folder an older installation kept its settings file in: the environment variable
// ZUK_SYSTEM_DIR, "" (none) when it is not set.
QString SystemFolder();

// When the system folder holds "Norvell.ini" (any case): copies it into `localDir`
// unless a settings file is already there, then deletes the system folder's copy, but
// only when the local file exists afterwards. Failures are not reported; the caller
// finds no settings file. Returns whether `localDir` now holds a settings file.
bool CopyIniFromWindowsDir(const QString& systemDir = SystemFolder(),
                           const QString& localDir = QStringLiteral("."));

bool WriteIniInteger(const QString& section, const QString& key, int value,
                     const QString& iniPath = kSettingsFileName);
bool WriteIniBool(const QString& section, const QString& key, bool value,
                  const QString& iniPath = kSettingsFileName);

// The form's bounds from the section named after its objectName, each key with the
// given default.
void LoadFormPosition(QWidget& form, int left, int top, int width, int height,
                      const QString& iniPath = kSettingsFileName);
bool SaveFormPosition(const QWidget& form, const QString& iniPath = kSettingsFileName);

} // namespace ws
