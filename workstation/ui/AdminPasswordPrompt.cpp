/*
 * Asks for the administrator password and shows any refusal itself, so callers only need to act on
 * a true result.
 */
#include "workstation/ui/AdminPasswordPrompt.h"

#include "utils/AdminPassword.h"
#include "utils/ApplicationTitle.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"

namespace ws {

QString PasswordPromptText()
{
    return QStringLiteral("Введите пароль");
}

QString NotAdminText(const QString& unchanged)
{
    // The unchanged text follows on a line of its own; an empty one leaves only the line break.
    return QStringLiteral("Указанный пароль не является паролем администратора.\n") + unchanged;
}

bool AskAdminPassword(const QString& caption, const QString& prompt, const QString& unchanged,
                      const QString& iniPath)
{
    // A cancelled dialog gives no bytes, which match no stored password.
    const QByteArray typed = utils::InputPassword(caption, prompt, QLatin1Char('*'));
    // Match grants the change. NotInstalled has its own message. Mismatch falls through to the
    // shared refusal below, which also covers a cancelled dialog.
    switch (utils::CheckAdminPassword(iniPath, typed)) {
    case utils::PasswordCheck::Match:
        return true;
    case utils::PasswordCheck::NotInstalled:
        utils::MsgDlgCaption(utils::ApplicationTitle(), utils::AdminPasswordNotInstalledText(),
                             utils::mtError, utils::mbOK);
        return false;
    case utils::PasswordCheck::Mismatch:
        break;
    }
    utils::MsgDlgCaption(utils::ApplicationTitle(), NotAdminText(unchanged), utils::mtError,
                         utils::mbOK);
    return false;
}

} // namespace ws
