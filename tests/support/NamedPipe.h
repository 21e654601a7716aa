#pragma once
// A named pipe (mkfifo) standing where a program expects a data file, and a ceiling on a
// call that might block opening it. A reader that blocks in open() waits for a writer, a
// writer for a reader: at the ceiling the test opens the pipe at both ends itself, which
// lets the blocked open return, so a hang fails the test instead of stopping the whole run.

#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

inline bool MakeNamedPipe(const QString& path)
{
    return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
}

// Runs `call` on a thread of its own; true when it returned within `ceiling`. A call still
// blocked then is released through the pipe at `fifoPath` and awaited.
inline bool ReturnsWithin(const QString& fifoPath, const std::function<void()>& call,
                          std::chrono::seconds ceiling = std::chrono::seconds(20))
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(ceiling) == std::future_status::ready) {
        done.get();
        return true;
    }
    // The blocked open is waiting for a peer: be both ends for a moment (a reader's open
    // returns as there is a writer, a writer's as there is a reader, whose bytes are
    // drained), then go, so a reader reads an empty file and a writer's writes fail
    // instead of ending the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open(fifoPath.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    char sink[4096];
    for (int i = 0;
         i < 20 && done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;
         ++i) {
        while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
        }
    }
    if (fd >= 0)
        ::close(fd);
    done.wait();
    return false;
}

} // namespace testsupport
