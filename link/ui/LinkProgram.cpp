#include "link/ui/LinkProgram.h"

#include "link/ui/LinkFormRules.h"
#include "link/ui/SynopticForm.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "platform/WindowPresence.h"
#include "utils/ApplicationTitle.h"
#include "utils/ProgramLocale.h"
#include "utils/ui/ModalStacking.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PresenceRefusal.h"
#include "utils/ui/ProgramGuard.h"

#include <QApplication>
#include <QDir>

namespace zuk {

QString ExceptionClassName(const std::exception& e)
{
    return utils::ExceptionClassName(e);
}

int RunLinkProgram(QApplication& app)
{
    return utils::RunGuarded([&app]() -> int {
        if (platform::WindowExists(kLinkTitle))
            return 0;
        utils::SetApplicationTitle(kLinkTitle);
        utils::UseProgramLocale();
        // The program ends by its own rules (FormClose), not when its last window hides.
        app.setQuitOnLastWindowClosed(false);
        // The workstation's events log stays on top of every window on the screen, ours
        // too: a password prompt or a message of ours would open under it.
        utils::KeepModalsAlwaysOnTop();

        platform::WindowPresence presence(kLinkTitle);
        if (!presence.refusal().isEmpty())
            return utils::RefuseStartWithoutPresence(kLinkTitle, presence.refusal());
        // Another instance took the title between the check and here.
        if (!presence.isListening())
            return 0;

        TZUKInterfaceForm form(QDir::currentPath());
        TSynopticForm synoptic(form);
        form.SetSynopticForm(&synoptic);
        QObject::connect(&presence, &platform::WindowPresence::messageReceived, &form,
                         [&form](quint32 message) {
                             if (message == platform::WM_CLOSE)
                                 form.FormClose();
                         });
        form.FormCreate();
        form.show();
        const int code = app.exec();
        const auto* guarded = qobject_cast<utils::TGuardedApplication*>(&app);
        return guarded && guarded->ExceptionEscaped() ? utils::kExitCodeOnException : code;
    });
}

} // namespace zuk
