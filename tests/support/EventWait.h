#pragma once

// Waiting helpers for tests that need the event loop to run: local sockets deliver their
// data through it.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testing_support {

// How long a test waits by default for something another thread or process is to do. The
// wait ends as soon as it has happened; the ceiling only has to outlast a loaded machine
// (a sanitizer build on two busy cores), so it is far above what a quiet one needs.
inline constexpr int kPatientWaitMs = 30000;
// The same for a program's start or end, which a sanitizer build on a loaded machine makes
// slowest of all.
inline constexpr int kProgramWaitMs = 60000;

// Runs the event loop until done() holds or the time-out passes; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kPatientWaitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

// Runs the event loop for a while, so that anything still in flight gets its chance.
inline void RunEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Delivers every event already waiting, and those their delivery posts in turn (a widget's
// update request paints it), without waiting for any timer that is not due: what is pending
// is then done, however long a loaded machine took to get here. Bounded, so a source that
// posts without end cannot hang the test.
inline void DeliverPendingEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            return;
    }
}

} // namespace testing_support
