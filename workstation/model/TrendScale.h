#pragma once
// Scaling of a temperature graph's function axis from the object's limits.

namespace ws {

struct TrendScale
{
    double BaseValue = 0;
    double Top = 0;
    double CalibrY = 0; // degrees per pixel
    double Step = 5;    // function axis step
    double MinEdgeValue = -128;
    double MinNormValue = 0;
    double MaxNormValue = 0;
    double MaxEdgeValue = 0;
};

// base: the smaller of 0 and MinFunc rounded to a multiple of 5, lowered by 5 when not
// below MinFunc; top: the smaller of 125 and 1.5 TMAX rounded to a multiple of 10;
// CalibrY = (top - base) / (plotHeight - 25), a plot of 25 pixels or less counting as
// 1 pixel; Step 2 when CalibrY <= 0.15, else 5.
TrendScale ComputeTrendScale(double minFunc, double tmax, double tmin, int plotHeight);

} // namespace ws
