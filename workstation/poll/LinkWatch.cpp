#include "workstation/poll/LinkWatch.h"

#include "platform/DateTime.h"
#include "workstation/model/PollPeriod.h"

#include <algorithm>

namespace ws {

qint64 LinkWatch::SilenceLimitMs(int requPeriod)
{
    return kSilentPeriods * std::max<qint64>(requPeriod, kLinkPollFloorMs);
}

qint64 LinkWatch::now() const
{
    return NowMs ? NowMs() : platform::DefaultClock().monotonicMs();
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

bool LinkWatch::silent(qint64 at) const
{
    const qint64 still = at - *lastChange_;
    // The settings file is read only once the shortest possible limit has passed.
    return still > SilenceLimitMs(0) &&
           still > SilenceLimitMs(RequPeriod ? RequPeriod() : kDefaultRequPeriod);
}

LinkWatch::Status LinkWatch::Check(bool dataChanged)
{
    if (!Running)
        return Status::Running;
    const qint64 at = now();
    if (dataChanged || !lastChange_)
        lastChange_ = at;
    if (Running()) {
        seen_ = true;
        lost_ = silent(at);
        return lost_ ? Status::Silent : Status::Running;
    }
    const bool startedRecently = lastStart_ && at - *lastStart_ < kRestartIntervalMs;
    // Still starting up: the first start has not shown its window yet.
    if (!seen_ && !lost_ && startedRecently)
        return Status::Starting;
    lost_ = true;
    if (!startedRecently)
        start();
    return Status::Gone;
}

} // namespace ws
