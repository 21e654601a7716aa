/*
 * Converts between graph arguments or function values and bitmap pixels through the scroll state
 * held in a GraphView, and also works out the layout, value zones, bottom clipping, stepped value
 * runs, marker snapping, read-out placement and scroll positions. ScrollPosToArg and
 * ScrollPosToFunc turn the bar positions into the argument at the plot's left edge and the value
 * at its bottom. ArgToX, FuncToY and XToArg then measure from those edges in CalibrX and CalibrY
 * units per pixel. ArgScrollPosition and FuncScrollPosition run the same two formulas backwards.
 */
#include "components/display/data/GraphGeometry.h"

#include "utils/Numeric.h"

#include <cmath>
#include <cstdlib>

namespace display {

bool IsGraphValue(double f)
{
    // Strict comparisons exclude both marks themselves, and NaN fails both tests.
    return f > kGraphNoValue && f < kGraphMaxValue;
}

double ArgViewRange(const GraphView& view)
{
    return (view.DrawingRect.Right - view.DrawingRect.Left) * view.CalibrX;
}

double ScrollPosToArg(const GraphView& view)
{
    const double range = view.MaxArg - view.MinArg;
    const double viewRange = ArgViewRange(view);
    // When the whole range fits the view, or the bar has no range, the view stays at MinArg; this
    // also keeps HorzMax 0 out of the divisor.
    if (viewRange >= range || view.HorzMax <= 0)
        return view.MinArg;
    // Example: MinArg 0, MaxArg 100, view 40, HorzPos 15 of 30 gives 0 + 60 x 15 / 30 = 30.
    return view.MinArg + (range - viewRange) * view.HorzPos / view.HorzMax;
}

double ScrollPosToFunc(const GraphView& view)
{
    if (view.VertMax <= 0)
        return view.BaseValue;
    // VertPos 0 (bar at top) shows the highest bottom, VertPos = VertMax shows BaseValue; e.g.
    // VertMax 100, VertPos 75, total span 200 gives BaseValue + 50.
    return view.BaseValue + static_cast<double>(view.VertMax - view.VertPos) *
                                (view.TotalMaxFunc - view.TotalMinFunc) / view.VertMax;
}

namespace {

// Sum of an int and a rounded pixel offset without overflow.
int AddPixels(int base, double offset)
{
    // Adding in long long means even a huge offset from a far-off value cannot wrap; the result is
    // clamped instead.
    const long long sum = static_cast<long long>(base) + utils::RoundToInt(offset);
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

int ArgToX(const GraphView& view, double arg)
{
    // The plot's left pixel plus the argument's distance from the left edge in pixels; e.g.
    // FuncBand 40, margin 2, CalibrX 0.5, arg 10 past the edge gives 42 + 20 = 62.
    return AddPixels(view.FuncBand + view.FrameMargin, (arg - ScrollPosToArg(view)) / view.CalibrX);
}

int FuncToY(const GraphView& view, double func)
{
    // The same row as DrawingRect.Bottom from ComputeGraphLayout.
    const int bottom = view.FrameMargin + view.ClientHeight - view.ArgBand - 1;
    // Negated because rows grow downward while values grow upward.
    return AddPixels(bottom, -((func - ScrollPosToFunc(view)) / view.CalibrY));
}

double XToArg(const GraphView& view, int x)
{
    // No rounding here, so ArgToX of the result lands on x again unless it saturated.
    return (x - view.FuncBand - view.FrameMargin) * view.CalibrX + ScrollPosToArg(view);
}

GraphLayout ComputeGraphLayout(int width, int height, int frameMargin, int horzBarThick,
                               int vertBarThick, int funcBand, int argBand)
{
    GraphLayout layout;
    // The margin lies on both sides; e.g. width 400, margin 2, bar 16 gives 380.
    layout.ClientWidth = width - vertBarThick - 2 * frameMargin;
    layout.ClientHeight = height - horzBarThick - 2 * frameMargin;
    layout.HorzBarPos = QPoint(frameMargin, height - frameMargin - horzBarThick);
    layout.HorzBarWidth = layout.ClientWidth;
    layout.VertBarPos = QPoint(width - frameMargin - vertBarThick, frameMargin);
    layout.VertBarHeight = layout.ClientHeight;
    // The plot starts after the function band and ends one row above the argument band.
    layout.DrawingRect = {frameMargin + funcBand, frameMargin, frameMargin + layout.ClientWidth,
                          frameMargin + layout.ClientHeight - argBand - 1};
    layout.HorzMax = layout.DrawingRect.Right - layout.DrawingRect.Left;
    layout.VertMax = layout.DrawingRect.Bottom - layout.DrawingRect.Top;
    return layout;
}

ValueZone ClassifyValue(double f, const GraphLimits& limits, bool checkValue)
{
    ValueZone zone = ValueZone::Normal;
    if (!checkValue)
        return zone;
    // Both norm limits 0 switch the warning test off.
    if ((limits.MaxNormValue != 0.0 || limits.MinNormValue != 0.0) &&
        (f > limits.MaxNormValue || f < limits.MinNormValue))
        zone = ValueZone::Warning;
    // Tested after the warning so it overrides it; e.g. norm 10..20, edge 0..30: 25 warns, 35
    // alarms.
    if ((limits.MaxEdgeValue != 0.0 || limits.MinEdgeValue != 0.0) &&
        (f > limits.MaxEdgeValue || f < limits.MinEdgeValue))
        zone = ValueZone::Alarm;
    return zone;
}

GraphSegment ClipSegmentAtBottom(QPoint prev, QPoint next, int bottom)
{
    GraphSegment segment{true, prev, next};
    const bool prevBelow = prev.y() > bottom;
    const bool nextBelow = next.y() > bottom;
    if (prevBelow && nextBelow) {
        segment.Draw = false;
    } else if (nextBelow) {
        // 64-bit products: the rows may be far outside the plot.
        const long long dx = next.x() - prev.x();
        // Here prev.y <= bottom < next.y, so the divisor is positive; e.g. prev (0,50), next
        // (10,150), bottom 100 gives x = 5.
        const long long x = prev.x() + dx * (bottom - prev.y()) / (next.y() - prev.y());
        segment.To = QPoint(static_cast<int>(x), bottom);
    } else if (prevBelow) {
        const long long dx = next.x() - prev.x();
        // Mirror case with prev below, again a positive divisor.
        const long long x = prev.x() + dx * (prev.y() - bottom) / (prev.y() - next.y());
        segment.From = QPoint(static_cast<int>(x), bottom);
    }
    return segment;
}

int SteppedCount(double first, double last, double step, int maxCount)
{
    // Written as !(step > 0.0) so a NaN step also gives no values.
    if (!(step > 0.0) || !std::isfinite(first) || !std::isfinite(last) || !std::isfinite(step))
        return 0;
    if (last < first)
        return 0;
    // The tolerance lets a quotient like 9.9999999 still floor to 10, giving 11 values.
    const double steps = std::floor((last - first) / step + 1e-6);
    // Also catches step counts too large for int before the cast below.
    if (!(steps < maxCount - 1))
        return maxCount;
    return static_cast<int>(steps) + 1;
}

std::vector<double> SteppedValues(double first, double last, double step, int maxCount)
{
    const int count = SteppedCount(first, last, step, maxCount);
    std::vector<double> values;
    values.reserve(count);
    for (int k = 0; k < count; ++k)
        values.push_back(first + k * step);
    return values;
}

int SnapMarkerX(int x, int anchor, QPoint p1, QPoint p2)
{
    if (anchor > 0) {
        if (x - p1.x() <= anchor)
            x = p1.x();
        if (p2.x() - x <= anchor)
            x = p2.x();
    } else if (anchor < 0) {
        // Strict < sends a tie to p2; e.g. x 7, p1 5, p2 9 gives 9.
        x = (std::abs(x - p1.x()) < std::abs(p2.x() - x)) ? p1.x() : p2.x();
    }
    return x;
}

int ReadoutLeft(int x, int w, int clientWidth, int frameMargin)
{
    const int left = x + 2;
    // Example: x 390, w 30, clientWidth 400, margin 2: 422 > 398, so the read-out goes to 358.
    if (left + w > clientWidth - frameMargin)
        return x - 2 - w;
    return left;
}

int ArgScrollPosition(double arg, double minArg, double maxArg, double viewRange, int barMax)
{
    const double range = maxArg - minArg;
    if (viewRange >= range)
        return 0;
    // Inverse of ScrollPosToArg: arg 30 in 0..100, view 40, barMax 30 gives 15.
    return utils::RoundToInt((arg - minArg) / (range - viewRange) * barMax);
}

int FuncScrollPosition(double func, double baseValue, double maxFunc, int barMax)
{
    const double span = maxFunc - baseValue;
    // A zero span of either sign, and a NaN span, keep the bar at its maximum.
    if (!(span > 0.0) && !(span < 0.0))
        return barMax;
    // Inverse of ScrollPosToFunc: base 0, max 200, func 50, barMax 100 gives 75.
    return barMax - utils::RoundToInt((func - baseValue) / span * barMax);
}

} // namespace display
