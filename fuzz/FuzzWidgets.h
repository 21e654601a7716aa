#pragma once
// The application object of a fuzz target that makes widgets: a QApplication in place of
// the QGuiApplication the other targets get.

#include "fuzz/FuzzSupport.h"

#include <QApplication>

namespace fuzz {

inline void EnsureWidgetApplication()
{
    EnsureApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<QApplication>(argc, argv);
    });
}

} // namespace fuzz
