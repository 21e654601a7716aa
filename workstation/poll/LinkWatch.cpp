#include "workstation/poll/LinkWatch.h"

#include "platform/DateTime.h"
#include "workstation/model/PollPeriod.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace ws {

qint64 LinkWatch::SilenceLimitMs(int requPeriod)
{
    return kSilentPeriods * std::max<qint64>(requPeriod, kLinkPollFloorMs);
}

std::optional<qint64> LinkWatch::FileAgeMs(const QString& path)
{
    const QDateTime written = QFileInfo(path).lastModified();
    if (!written.isValid())
        return std::nullopt;
    try {
        const double days = platform::Now() - platform::FromQDateTime(written);
        return qint64(std::llround(days * 86400000.0));
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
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

LinkWatch::Status LinkWatch::Check(bool dataChanged, std::optional<qint64> dataAgeMs)
{
    if (!Running)
        return Status::Running;
    const qint64 at = now();
    if (dataChanged || !lastChange_)
        lastChange_ = at;
    if (dataAgeMs && !ageJudged_) {
        // The workstation's own first read is no sign of life: the file is as old as its
        // time says (a time ahead of the clock counts as now). A program started by us is
        // not blamed for the time before its start.
        ageJudged_ = true;
        lastChange_ = at - std::max<qint64>(*dataAgeMs, 0);
        if (lastStart_)
            lastChange_ = std::max(*lastChange_, *lastStart_);
    }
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
