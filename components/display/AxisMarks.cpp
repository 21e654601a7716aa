/*
 * Computes where axis marks go and which carry a label, without drawing anything. Each planner
 * picks an effective density and finds the first mark as a multiple of Step. It sets the starting
 * label flag, flipping it when counting from the axis origin puts the first mark at an odd index.
 * It then walks SteppedValues, capped at kMaxAxisMarks, turning each value into a pixel and
 * advancing the flag through NextLabelFlag. FuncAxisRange is shared with TAxis, so the band it
 * fills matches the marks.
 */
#include "components/display/AxisMarks.h"

#include "utils/Numeric.h"

#include <algorithm>
#include <cmath>

namespace display {

// Marks more than this far outside the view are never needed; the cap keeps a tiny step
// from running for ever.
constexpr int kMaxAxisMarks = 100000;

TScaleDensity EffectiveDensity(TScaleDensity density, double markDistance, int labelMeasure)
{
    if (density != sdAuto)
        return density;
    // markDistance is the pixel gap between marks. For example, Step 10 with CalibrX 0.5 gives 20
    // pixels, and with a 44-pixel label estimate that means sdOverLine.
    return markDistance > labelMeasure ? sdEachLine : sdOverLine;
}

bool NextLabelFlag(TScaleDensity effective, bool flag)
{
    if (effective == sdEachLine)
        return true;
    if (effective == sdOverLine)
        return !flag;
    return flag;
}

std::vector<AxisMark> PlanArgAxisMarks(const ArgAxisInput& in)
{
    std::vector<AxisMark> marks;
    if (!(in.Step > 0.0) || !(in.CalibrX > 0.0))
        return marks;
    const TScaleDensity density =
        EffectiveDensity(in.Density, in.Step / in.CalibrX, in.LabelMeasure);

    double first = static_cast<double>(utils::FloorToMultiple(in.ViewLeft, in.Step));
    // A mark a pixel or more left of the view is not drawn.
    if (in.ViewLeft - first >= in.CalibrX)
        first += in.Step;
    const double last = first + in.ClientWidth * in.CalibrX;

    bool flag = in.ShowAngleMark;
    if (density == sdOverLine && in.Order == moFromAxisBegin) {
        const double origin = static_cast<double>(utils::FloorToMultiple(in.MinArg, in.Step));
        // The parity is the mark's index from the origin. With MinArg 0 and first 30, the index is
        // 3, which is odd, so the flag flips and labels stay on the same values as the view
        // scrolls.
        if (utils::RoundToInt((first - origin) / in.Step) % 2 != 0)
            flag = !flag;
    }
    for (double a : SteppedValues(first, last, in.Step, kMaxAxisMarks)) {
        const int x = utils::RoundToInt((a - in.ViewLeft) / in.CalibrX) + in.PlotLeft;
        marks.push_back({a, x, flag});
        flag = NextLabelFlag(density, flag);
    }
    return marks;
}

FuncMarkRange FuncAxisRange(const FuncAxisInput& in)
{
    FuncMarkRange range;
    if (!(in.Step > 0.0))
        return range;
    const double viewBottom = ScrollPosToFunc(in.View);
    const double height = in.ClientHeight * in.View.CalibrY;
    // With FuncAxisFull the marks span the whole view height. Otherwise they stop one step beyond
    // MinFunc and MaxFunc, unless the view ends sooner.
    if (in.FuncAxisFull) {
        range.First = utils::IntPart(viewBottom / in.Step) * in.Step;
        range.End = range.First + height;
    } else {
        range.First =
            utils::IntPart(std::max(in.MinFunc - in.Step, viewBottom) / in.Step) * in.Step;
        range.End = std::min(in.MaxFunc + in.Step, range.First + height);
    }
    return range;
}

std::vector<AxisMark> PlanFuncAxisMarks(const FuncAxisInput& in)
{
    std::vector<AxisMark> marks;
    if (!(in.Step > 0.0) || !(in.View.CalibrY > 0.0))
        return marks;
    const TScaleDensity density =
        EffectiveDensity(in.Density, in.Step / in.View.CalibrY, in.LabelMeasure);
    const FuncMarkRange range = FuncAxisRange(in);

    bool flag = in.ShowAngleMark;
    if (density == sdOverLine && in.Order == moFromAxisBegin) {
        const double origin =
            static_cast<double>(utils::FloorToMultiple(in.View.BaseValue, in.Step));
        if (utils::TruncToInt((range.First - origin) / in.Step) % 2 != 0)
            flag = !flag;
    }
    for (double f : SteppedValues(range.First, range.End, in.Step, kMaxAxisMarks)) {
        const int y = FuncToY(in.View, f);
        if (y > in.View.DrawingRect.Bottom)
            continue;
        // The flag advances only for kept marks, so the skipped ones do not shift which marks are
        // labelled.
        marks.push_back({f, y, flag});
        flag = NextLabelFlag(density, flag);
    }
    return marks;
}

} // namespace display
