// NorvellDemo, the dispatcher workstation "Зерноскоп".
#include "workstation/ui/WorkstationProgram.h"

#include "utils/ui/ProgramGuard.h"

int main(int argc, char** argv)
{
    utils::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NorvellDemo"));
    return ws::RunWorkstation(app);
}
