// NorvellDemo, the dispatcher workstation "Зерноскоп".
#include "workstation/WorkstationProgram.h"

#include "utils/ProgramGuard.h"

int main(int argc, char** argv)
{
    utils::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NorvellDemo"));
    return ws::RunWorkstation(app);
}
