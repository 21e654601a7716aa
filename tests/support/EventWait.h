#pragma once

// Waiting helpers for tests that need the event loop to run: local sockets deliver their
// data through it.
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testing_support {

// Runs the event loop until done() holds or the time-out passes; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000)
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

} // namespace testing_support
