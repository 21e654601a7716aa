#include "workstation/ui/PollTrace.h"

#include "platform/RegularFile.h"
#include "platform/WindowPresence.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include <ctime>

namespace ws {

namespace {

double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

PollTrace::PollTrace(platform::WindowPresence& presence)
{
    const QByteArray path = qgetenv("ZUK_POLL_TRACE");
    if (path.isEmpty())
        return;
    // A trace is a plain file: appending to a named pipe would wait for a reader.
    if (QFileInfo::exists(QString::fromLocal8Bit(path)) &&
        !platform::IsRegularFile(QString::fromLocal8Bit(path)))
        return;
    file_ = std::fopen(path.constData(), "a");
    if (!file_)
        return;
    connect(&presence, &platform::WindowPresence::messageReceived, this, &PollTrace::received);
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &PollTrace::aboutToBlock);
}

PollTrace::~PollTrace()
{
    if (file_)
        std::fclose(file_);
}

bool PollTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (open_ && event->type() == QEvent::Paint)
        ++paints_;
    return QObject::eventFilter(watched, event);
}

void PollTrace::received(quint32 message)
{
    if (message != platform::WM_ZUKDATA)
        return;
    open_ = true;
    written_ = false;
    paints_ = writtenPaints_ = 0;
    receivedMs_ = ClockMs(CLOCK_MONOTONIC);
    receivedCpuMs_ = ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

void PollTrace::aboutToBlock()
{
    if (!open_)
        return;
    // The paints may come a loop turn later (the window's update request waits for its
    // timer): a line for the first wait after the message, and one more for the first wait
    // after paints, which ends the message's trace (within a second of the message).
    const double idle = ClockMs(CLOCK_MONOTONIC);
    if (idle - receivedMs_ > kFollowMs) {
        open_ = false;
        return;
    }
    if (written_ && paints_ == writtenPaints_)
        return;
    open_ = paints_ == 0;
    written_ = true;
    writtenPaints_ = paints_;
    std::fprintf(file_, "zukdata received=%.3f idle=%.3f wall_ms=%.3f cpu_ms=%.3f paints=%d\n",
                 receivedMs_, idle, idle - receivedMs_,
                 ClockMs(CLOCK_THREAD_CPUTIME_ID) - receivedCpuMs_, paints_);
    std::fflush(file_);
}

} // namespace ws
