// Entry of the test programs of code that must not need widgets: only a core
// application object exists, so timers, nested event loops and local sockets work.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
