#pragma once
// An opt-in trace of the data-ready polls, for benchmarks of the running program. Off
// unless the environment variable ZUK_POLL_TRACE names a file; then lines are appended to
// it for every data-ready message: one when the main thread has handled it (the event loop
// is about to wait again), and, when the paints come a turn later, one more when it first
// waits after them (within a second of the message). The last line of a message tells
// when it was painted:
//
//   zukdata received=<ms> idle=<ms> wall_ms=<ms> cpu_ms=<ms> paints=<n>
//
// received and idle are CLOCK_MONOTONIC times (ms, comparable between processes),
// wall_ms is their difference, cpu_ms the main thread's CPU time between them, paints the
// paint events delivered meanwhile (any other work of those moments counts as well, so
// polls are best sent when the program is otherwise idle). Switched off, it costs one
// look at the environment.

#include <QObject>

#include <cstdio>

namespace platform {
class WindowPresence;
}

namespace ws {

class PollTrace : public QObject
{
public:
    // Made before anyone else connects to the presence's messages, so that the receipt is
    // taken before the message is handled.
    explicit PollTrace(platform::WindowPresence& presence);
    ~PollTrace() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void received(quint32 message);
    void aboutToBlock();

    std::FILE* file_ = nullptr;
    static constexpr double kFollowMs = 1000.0; // how long paints count for a message

    bool open_ = false;    // a message is followed until its paints are done
    bool written_ = false; // a line was written for it
    double receivedMs_ = 0.0;
    double receivedCpuMs_ = 0.0;
    int paints_ = 0;
    int writtenPaints_ = 0; // paints_ at the last line
};

} // namespace ws
