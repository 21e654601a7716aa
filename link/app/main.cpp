// ZUKDemo, the controller link program "Интерфейс с ЗУК".
#include "link/LinkProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZUKDemo"));
    return zuk::RunLinkProgram(app);
}
