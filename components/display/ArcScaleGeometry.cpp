/*
 * Computes where a ring-sector scale places its points, cuts, labels and pointer: MeterXY turns an
 * angle and radius into a screen point, ArcValToAngle turns a value into an angle from Begin, and
 * the other functions build on these two. Results that would leave the drawable range or divide by
 * zero come back empty, for callers to skip.
 */
#include "components/display/ArcScaleGeometry.h"

#include "components/display/RectScaleGeometry.h"
#include "components/display/data/GraphGeometry.h"
#include "utils/Numeric.h"

#include <cmath>

namespace display {

std::optional<QPoint> MeterXY(const ArcScale& scale, double angle, double radius)
{
    double x = 0.0;
    double y = 0.0;
    utils::PolarToXY(x, y, radius, static_cast<double>(utils::DegreesToRadians(angle)));
    // Whole pixels only within the coordinates a scale draws at (RoundToInt saturates).
    const double limit = double(kMaxScaleCoordinate);
    // Negated so that a NaN coordinate, for which every comparison is false, is rejected too.
    if (!(std::fabs(x) <= limit && std::fabs(y) <= limit))
        return std::nullopt;
    const auto px = ScaleCoordinate(qint64(scale.CenterX) + utils::RoundToInt(x));
    const auto py = ScaleCoordinate(qint64(scale.CenterY) - utils::RoundToInt(y));
    if (!px || !py)
        return std::nullopt;
    return QPoint(*px, *py);
}

std::optional<double> ArcValToAngle(const ArcScale& scale, double v)
{
    const double range = scale.MaxValue - scale.MinValue;
    // A zero range would divide by zero below.
    if (!std::isfinite(range) || range == 0.0)
        return std::nullopt;
    // Relative to Begin: with Begin 0, End 270, range 0..100 and v = 50, this gives 270 x 50 / 100
    // = 135 degrees.
    const double angle = (double(scale.End) - scale.Begin) * (v - scale.MinValue) / range;
    if (!std::isfinite(angle))
        return std::nullopt;
    return angle;
}

std::vector<ArcStep> ArcSteps(const ArcScale& scale, double step)
{
    std::vector<ArcStep> steps;
    if (!(step > 0.0))
        return steps;
    const auto dA = ArcValToAngle(scale, scale.MinValue + step);
    // With that scale and step 10, dA = 27 degrees; when one step spans under one degree, no cuts
    // are made.
    if (!dA || !std::isfinite(*dA) || std::fabs(*dA) < 1.0)
        return steps;
    // Counted in steps of the absolute angle, so that both directions share one rule.
    const double sign = *dA > 0 ? 1.0 : -1.0;
    const int count =
        SteppedCount(sign * scale.Begin, sign * scale.End, std::fabs(*dA), kMaxScaleCuts);
    steps.reserve(count);
    for (int k = 0; k < count; ++k)
        steps.push_back({scale.MinValue + k * step, scale.Begin + k * *dA});
    return steps;
}

bool IsLastArcStep(const ArcScale& scale, double value, double step)
{
    // The tolerance grows with step: for step 10, a value within 1e-5 of MaxValue counts as the
    // last.
    return std::fabs(value - scale.MaxValue) <= 1e-6 * step;
}

double ArcLabelTurn(double angle, QSize text, int intRad, int markCutLength)
{
    const double a = static_cast<double>(utils::DegreesToRadians(angle));
    const double across = text.height() * std::cos(a);
    const double along = text.width() * std::sin(a);
    const double radius = double(intRad) + markCutLength + 2;
    if (radius == 0.0)
        return 0.0;
    // Angle 0, text 30 x 12, intRad 31 and markCutLength 5 give radius 38, extent 12 and e = 6 /
    // 38, about 9 degrees.
    const double e = 0.5 * std::sqrt(across * across + along * along) / radius;
    return static_cast<double>(utils::RadiansToDegrees(std::atan(e)));
}

std::optional<QPoint> ArcLabelPlace(const ArcScale& scale, double a, double b, QSize text,
                                    int markCutLength)
{
    const double rad = static_cast<double>(utils::DegreesToRadians(a));
    const double w = text.width() * std::cos(rad);
    const double h = text.height() * std::sin(rad);
    // At angle 90 with text height 12, w is 0 and h is 12, so d = 6 + 2 = 8.
    const double d = utils::RoundToInt(0.5 * std::sqrt(w * w + h * h)) + 2;
    const auto centre = MeterXY(scale, b, double(scale.IntRad) + markCutLength + d);
    if (!centre)
        return std::nullopt;
    return QPoint(centre->x() - (text.width() >> 1), centre->y() - (text.height() >> 1));
}

std::optional<QLine> ArcArrowLine(const ArcScale& scale, TArrowType type, double angle,
                                  int arrowLength, int arrowWidth)
{
    double from = 0.0;
    double to = 0.0;
    // Each type gives the two ends of a radial segment at the pointer's angle: two radii measured
    // from the inner radius, the centre or the outer radius.
    switch (type) {
    case atInner:
        from = double(scale.IntRad) + arrowLength;
        to = double(scale.IntRad) + arrowWidth - 1;
        break;
    case atCenter:
        from = double(scale.IntRad) + arrowLength;
        to = double(arrowWidth) - 1;
        break;
    case atOuter:
        from = double(scale.ExtRad) - arrowWidth + 1;
        to = double(scale.ExtRad) - arrowLength;
        break;
    }
    const auto p1 = MeterXY(scale, angle, from);
    const auto p2 = MeterXY(scale, angle, to);
    if (!p1 || !p2)
        return std::nullopt;
    return QLine(*p1, *p2);
}

ArcSpan ScaleSpan(double begin, double end)
{
    const double start = std::min(begin, end);
    double span = std::fmod(std::max(begin, end) - start, 360.0);
    // A whole turn or equal ends leave 0 after fmod, made 360 here: a full circle.
    if (span <= 0.0)
        span += 360.0;
    return {start, span};
}

} // namespace display
