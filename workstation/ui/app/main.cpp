// NorvellDemo, the dispatcher workstation "Зерноскоп".
#include "workstation/ui/WorkstationProgram.h"

#include "utils/ui/ProgramGuard.h"
#include "utils/ui/QtTranslations.h"

int main(int argc, char** argv)
{
    // The guarded application lets RunWorkstation return its own exit code when an exception
    // escapes the event loop.
    utils::TGuardedApplication app(argc, argv);
    utils::LoadQtTranslations(app);
    QCoreApplication::setApplicationName(QStringLiteral("NorvellDemo"));
    return ws::RunWorkstation(app);
}
