#pragma once
// The administrator password asked before a protected change: the password dialog, then
// the check against the stored hash of the settings file. A wrong or cancelled entry is
// told with the caller's text; a settings file without a stored password refuses every
// change with the message that says how to install one.

#include "workstation/ui/SettingsFiles.h"

#include <QString>

namespace ws {

bool AskAdminPassword(const QString& caption, const QString& wrongText,
                      const QString& iniPath = SettingsFileName);

} // namespace ws
