/*
 * Rules of the main form that need no window: the close decision, the administrator password
 * result turned into an AdminLogin, and the caption and level header texts.
 */
#include "link/ui/LinkFormRules.h"

#include "utils/AdminPassword.h"

namespace zuk {

CloseDecision DecideClose(bool standalone, bool workstationExists, bool polling)
{
    // Only a non-standalone program whose workstation still exists hides; in any other case,
    // polling decides.
    if (!standalone && workstationExists)
        return CloseDecision::HideToTray;
    return polling ? CloseDecision::EndAfterCycle : CloseDecision::EndNow;
}

AdminLogin CheckAdminLogin(const QString& iniPath, const QByteArray& scrambled)
{
    // Empty bytes mean the dialog was cancelled: no check and no message.
    if (scrambled.isEmpty())
        return {};
    switch (utils::CheckAdminPassword(iniPath, scrambled)) {
    case utils::PasswordCheck::Match:
        return {true, {}};
    case utils::PasswordCheck::NotInstalled:
        return {false, utils::AdminPasswordNotInstalledText()};
    case utils::PasswordCheck::Mismatch:
        // A wrong password gives the same empty result as a cancel.
        break;
    }
    return {};
}

QString MainFormCaption(bool shortCircuit)
{
    return shortCircuit ? kLinkTitle + QStringLiteral(" - имитация КЗ подвески") : kLinkTitle;
}

QString LevelsSourceText(int address, int channel, int number)
{
    // The number is ignored until both address and channel are positive.
    if (address <= 0 || channel <= 0)
        return QStringLiteral("Уровни подвески: опрос ещё не выполнен");
    const QString where = QStringLiteral("ЗУК %1, канал %2").arg(address).arg(channel);
    if (number < 0)
        return QStringLiteral("Канал без подвески: ") + where;
    return QStringLiteral("Уровни подвески №%1 (%2)").arg(number).arg(where);
}

} // namespace zuk
