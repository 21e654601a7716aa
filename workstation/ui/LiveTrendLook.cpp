#include "workstation/ui/LiveTrendLook.h"

#include "components/display/Axis.h"
#include "components/scada/ui/AnalogTrend.h"
#include "workstation/ui/TrendLook.h"

#include <algorithm>

namespace ws {

void ApplyLiveTrendLook(scada::TAnalogTrend& trend, double sampleStep)
{
    ApplyTrendLook(trend);
    trend.SetArgScroll(false);
    trend.SetAutoScrollMargin(10);
    // Time: clock labels every half hour (the argument is in seconds).
    SetTrendTimeAxis(trend, display::efTime, kMainTrendTimeStep);

    // A window as wide as the plot, half a minute per pixel.
    trend.SetStep(sampleStep);
    trend.SetCalibrX(kMainTrendSecondsPerPixel);
    const display::GraphRect plot = trend.DrawingRect();
    trend.SetTimeRange(std::max(1, plot.Right - plot.Left) * kMainTrendSecondsPerPixel);
}

void ApplyMainTrendLook(scada::TAnalogTrend& trend)
{
    ApplyLiveTrendLook(trend, kMainTrendSampleStep);
    AddTrendUnit(trend, QStringLiteral("°C"));
}

} // namespace ws
