// Entry of the test programs of code that must not need widgets: only a core
// application object exists, so timers, nested event loops and local sockets work. Each
// test starts with the application loop reset, as in the other entries.
#include "support/ApplicationLoopReset.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::ResetApplicationLoopBeforeEachTest();
    return RUN_ALL_TESTS();
}
