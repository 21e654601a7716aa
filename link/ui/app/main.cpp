// ZUKDemo, the controller link program "Интерфейс с ЗУК".
#include "link/ui/LinkProgram.h"

#include "utils/ui/ProgramGuard.h"

int main(int argc, char** argv)
{
    utils::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZUKDemo"));
    return zuk::RunLinkProgram(app);
}
