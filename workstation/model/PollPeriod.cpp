#include "workstation/model/PollPeriod.h"

namespace ws {

int EffectiveRequPeriod(int requPeriod)
{
    return requPeriod > 0 ? requPeriod : DefaultRequPeriod;
}

int HistoryDepth(int requPeriod)
{
    return 28'800'000 / EffectiveRequPeriod(requPeriod);
}

int RateHistoryThreshold(int requPeriod)
{
    return 1'800'000 / EffectiveRequPeriod(requPeriod);
}

} // namespace ws
