#pragma once
// The administrator password asked before a protected change: the password dialog, then
// the check against the stored hash of the settings file. A wrong password and a
// cancelled dialog are told alike, with what stays unchanged; a settings file without a
// stored password refuses every change with the message that says how to install one.

#include "workstation/ui/SettingsFiles.h"

#include <QString>

namespace ws {

// "Введите пароль", the prompt of most protected changes.
QString PasswordPromptText();

// "Указанный пароль не является паролем администратора.", a line break, then what stays
// unchanged (may be empty).
QString NotAdminText(const QString& unchanged);

// True when the typed password is the administrator's; else the refusal has been shown.
bool AskAdminPassword(const QString& caption, const QString& prompt, const QString& unchanged,
                      const QString& iniPath = kSettingsFileName);

} // namespace ws
