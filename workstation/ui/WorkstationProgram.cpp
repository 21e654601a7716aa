#include "workstation/ui/WorkstationProgram.h"

#include "platform/WindowPresence.h"
#include "utils/ApplicationTitle.h"
#include "utils/ProgramLocale.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PresenceRefusal.h"
#include "utils/ui/ProgramGuard.h"
#include "workstation/poll/LinkProgramStart.h"
#include "workstation/poll/ProgramMessages.h"
#include "workstation/sound/ToneOutputSetup.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/PollTrace.h"
#include "workstation/ui/StartupLogo.h"

#include <QApplication>
#include <QDir>

namespace ws {

namespace {

void RefusalMessage(const QString& text)
{
    utils::MsgDlgCaption(kWorkstationTitle, text, utils::mtCustom, utils::mbOK);
}

int Run(QApplication& app)
{
    if (platform::WindowExists(kWorkstationTitle)) {
        RefusalMessage(AlreadyRunningText());
        return kExitRefused;
    }
    if (platform::WindowExists(kEditorTitle)) {
        RefusalMessage(EditorRunningText());
        return kExitRefused;
    }
    // Findable at once, so that a second start is refused even during the logo; another
    // start may have taken the title since the test above.
    platform::WindowPresence presence(kWorkstationTitle);
    if (!presence.refusal().isEmpty())
        return utils::RefuseStartWithoutPresence(kWorkstationTitle, presence.refusal());
    if (!presence.isListening()) {
        RefusalMessage(AlreadyRunningText());
        return kExitRefused;
    }

    PollTrace trace(presence); // before the form hears the messages

    utils::SetApplicationTitle(kWorkstationTitle);
    utils::UseProgramLocale();
    // The program ends when the main form has closed, not with its last window.
    app.setQuitOnLastWindowClosed(false);

    // The alarm beeper's tones sound through the audio output for the whole run; made
    // before the form, whose beeper it outlives.
    InstalledToneOutput tones;
    // Made (not shown) before the logo, so that a close asked for meanwhile is kept.
    StartupLogo logo;
    TFactoryMapForm form;
    form.SetPresence(&presence);
    form.RemoveLogo = [&logo] { logo.Remove(); };
    // The data-ready message goes to the poll core once the form has made it.
    RouteProgramMessages(presence, &form,
                         {[&form] { return form.Core(); }, [&form] { form.close(); }});
    if (logo.Show(LogoFile(QDir::currentPath())))
        WaitWithEvents(LogoDurationMs());
    if (!form.FormCreate())
        return form.FailedStartCode();
    form.show();
    const int code = app.exec();
    form.FormDestroy();
    const auto* guarded = qobject_cast<utils::TGuardedApplication*>(&app);
    return guarded && guarded->ExceptionEscaped() ? utils::kExitCodeOnException : code;
}

} // namespace

QString AlreadyRunningText()
{
    return QStringLiteral("АРМ \"Зерноскоп\" уже запущен !");
}

QString EditorRunningText()
{
    return QStringLiteral("Запуск  основной  программы  АРМа  во  время\n"
                          "работы  редактора  \"Зерноскоп-Редактор\"\n"
                          "                          НЕ ВОЗМОЖЕН !      ");
}

int RunWorkstation(QApplication& app)
{
    return utils::RunGuarded([&app] { return Run(app); });
}

} // namespace ws
