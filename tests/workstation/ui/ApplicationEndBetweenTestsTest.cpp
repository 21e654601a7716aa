// Forms of both programs end the program with QCoreApplication::exit(). Inside a test
// program that ends no loop of its own: it marks the application as ending, and every event
// loop started afterwards returns at once. Each test must start with that undone, or a test
// that closed a form leaves every later one unable to wait for a timer, a socket or a
// started program. The two tests below run in this order in one process.

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationEndBetweenTests, AFormEndsTheProgram)
{
    // What the main form's close does once the program stops.
    QCoreApplication::exit(0);
    SUCCEED();
}

TEST(ApplicationEndBetweenTests, TheNextTestStillWaitsForItsTimer)
{
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(50);
    EXPECT_TRUE(testing_support::WaitUntil([&fired] { return fired; }));
}

} // namespace
