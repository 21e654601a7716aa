/*
 * Composes the refusal message for a program that cannot register its title, shows it as an error,
 * and returns the exit status.
 */
#include "utils/ui/PresenceRefusal.h"

#include "utils/UserMessage.h"

namespace utils {

QString PresenceRefusalText(const QString& refusal)
{
    return refusal + QStringLiteral(".\nЧерез эту папку программы АРМа находят друг друга: "
                                    "программа не может быть запущена.");
}

int RefuseStartWithoutPresence(const QString& caption, const QString& refusal)
{
    MsgDlgCaption(caption, PresenceRefusalText(refusal), mtError, mbOK);
    return kExitNoPresence;
}

} // namespace utils
