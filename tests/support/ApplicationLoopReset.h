#pragma once
// A program's orderly end calls QCoreApplication::exit(), which makes every later event
// loop return at once until the application's own loop has run. Tests that end a form or a
// program that way would leave every later test of the same run unable to wait for
// anything (local sockets, timers, started processes). Appended to the test listeners, this
// runs the application's loop once before each test, so no test sees an earlier one's end.

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace testing_support {

class ApplicationLoopReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QCoreApplication::exec();
    }
};

// Appends the reset to this run's listeners (gtest owns it from then on).
inline void ResetApplicationLoopBeforeEachTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLoopReset);
}

} // namespace testing_support
