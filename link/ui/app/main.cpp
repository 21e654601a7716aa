// ZUKDemo, the controller link program "Интерфейс с ЗУК".
#include "link/ui/LinkProgram.h"

#include "utils/ui/ProgramGuard.h"
#include "utils/ui/QtTranslations.h"

int main(int argc, char** argv)
{
    utils::TGuardedApplication app(argc, argv);
    utils::LoadQtTranslations(app);
    QCoreApplication::setApplicationName(QStringLiteral("ZUKDemo"));
    return zuk::RunLinkProgram(app);
}
