#include "workstation/ui/AdminPasswordPrompt.h"

#include "utils/ApplicationTitle.h"
#include "utils/ui/AdminPassword.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"

#include <QGuiApplication>

namespace ws {

bool AskAdminPassword(const QString& caption, const QString& wrongText, const QString& iniPath)
{
    const QByteArray typed =
        utils::InputPassword(caption, QStringLiteral("Введите пароль"), QLatin1Char('*'));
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
    utils::MsgDlgCaption(utils::ApplicationTitle(), wrongText, utils::mtError, utils::mbOK);
    return false;
}

} // namespace ws
