#include "workstation/poll/LinkWatch.h"

#include <chrono>

namespace ws {

qint64 LinkWatch::now() const
{
    if (NowMs)
        return NowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LinkWatch::start()
{
    lastStart_ = now();
    if (Start)
        Start();
}

void LinkWatch::StartUp()
{
    if (!Running)
        return;
    if (Running())
        seen_ = true;
    else
        start();
}

LinkWatch::Status LinkWatch::Check()
{
    if (!Running)
        return Status::Running;
    if (Running()) {
        seen_ = true;
        lost_ = false;
        return Status::Running;
    }
    const qint64 at = now();
    const bool startedRecently = lastStart_ && at - *lastStart_ < RestartIntervalMs;
    // Still starting up: the first start has not shown its window yet.
    if (!seen_ && !lost_ && startedRecently)
        return Status::Starting;
    lost_ = true;
    if (!startedRecently)
        start();
    return Status::Gone;
}

} // namespace ws
