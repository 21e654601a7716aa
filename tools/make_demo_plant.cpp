// make-demo-plant <folder>
//
// Writes the demo plant (a small elevator with four controllers) into the folder: the
// settings file with the demo administrator password, the plant tables, the device map,
// the colour legend, the map labels and the pictures. The demo/ folder of the sources is
// its output. Exit codes: 0 written, 1 a file could not be written, 2 usage.

#include "tools/demo/DemoPlantFiles.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // The pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(u'-')) {
        std::cerr << "usage: make-demo-plant <folder>\n";
        return 2;
    }
    const QString problem = demo::WriteDemoPlant(args[1]);
    if (!problem.isEmpty()) {
        std::cerr << problem.toLocal8Bit().constData() << '\n';
        return 1;
    }
    return 0;
}
