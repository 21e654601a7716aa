#include "workstation/model/TrendScale.h"

#include "utils/Numeric.h"

#include <algorithm>

namespace ws {

TrendScale ComputeTrendScale(double minFunc, double tmax, double tmin, int plotHeight)
{
    TrendScale scale;
    double base = std::min(0.0, double(utils::RoundToMultiple(minFunc, 5)));
    if (!(base < minFunc))
        base -= 5;
    scale.BaseValue = base;
    scale.Top = std::min(125.0, double(utils::RoundToMultiple(1.5 * tmax, 10)));
    // A plot too low for the 25 pixels of margin would give no or a negative scale.
    const int usable = std::max(1, plotHeight - 25);
    scale.CalibrY = (scale.Top - scale.BaseValue) / usable;
    scale.Step = scale.CalibrY <= 0.15 ? 2 : 5;
    scale.MinEdgeValue = -128;
    scale.MinNormValue = tmin;
    scale.MaxNormValue = tmax;
    scale.MaxEdgeValue = tmax;
    return scale;
}

} // namespace ws
