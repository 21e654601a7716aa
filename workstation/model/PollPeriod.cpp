/*
 * Turns the poll period and report interval settings into history sizes and report timings; every
 * divisor passes through EffectiveRequPeriod or BoundedReportInterval first, so a zero never
 * divides. With 15 000 ms, HistoryDepth gives 1 920 and RateHistoryThreshold 120.
 */
#include "workstation/model/PollPeriod.h"

#include <algorithm>

namespace ws {

int EffectiveRequPeriod(int requPeriod)
{
    return requPeriod > 0 ? requPeriod : kDefaultRequPeriod;
}

int HistoryDepth(int requPeriod)
{
    return 28'800'000 / EffectiveRequPeriod(requPeriod);
}

int RateHistoryThreshold(int requPeriod)
{
    return 1'800'000 / EffectiveRequPeriod(requPeriod);
}

int BoundedReportInterval(int minutes)
{
    return minutes > 0 && minutes <= kMaxReportIntervalMinutes ? minutes
                                                               : kDefaultReportIntervalMinutes;
}

int ReportCapacityLimit(int minutes)
{
    // With 60 minutes this is 527 040 / 60 = 8 784.
    return kMaxReportIntervalMinutes / BoundedReportInterval(minutes);
}

int BoundedReportCapacity(int capacity, int minutes, int def)
{
    return std::min(capacity > 0 ? capacity : def, ReportCapacityLimit(minutes));
}

int64_t ReportIntervalMs(int minutes, int requPeriod)
{
    const int64_t period = EffectiveRequPeriod(requPeriod);
    const int64_t ms = int64_t(BoundedReportInterval(minutes)) * 60'000;
    // Rounded to the nearest whole number of polls, as the data bus rounds its interval.
    return std::max(period, (ms + period / 2) / period * period);
}

} // namespace ws
