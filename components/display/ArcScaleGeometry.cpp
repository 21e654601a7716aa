#include "components/display/ArcScaleGeometry.h"

#include "components/display/data/GraphGeometry.h"
#include "components/display/RectScaleGeometry.h"
#include "utils/Numeric.h"

#include <cmath>

namespace display {

QPoint MeterXY(const ArcScale& scale, double angle, double radius)
{
    double x = 0.0;
    double y = 0.0;
    utils::PolarToXY(x, y, radius, static_cast<double>(utils::DegreesToRadians(angle)));
    return {scale.CenterX + utils::RoundToInt(x), scale.CenterY - utils::RoundToInt(y)};
}

std::optional<double> ArcValToAngle(const ArcScale& scale, double v)
{
    const double range = scale.MaxValue - scale.MinValue;
    if (!std::isfinite(range) || range == 0.0)
        return std::nullopt;
    return (scale.End - scale.Begin) * (v - scale.MinValue) / range;
}

std::vector<ArcStep> ArcSteps(const ArcScale& scale, double step)
{
    std::vector<ArcStep> steps;
    if (!(step > 0.0))
        return steps;
    const auto dA = ArcValToAngle(scale, scale.MinValue + step);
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
    return std::fabs(value - scale.MaxValue) <= 1e-6 * step;
}

double ArcLabelTurn(double angle, QSize text, int intRad, int markCutLength)
{
    const double a = static_cast<double>(utils::DegreesToRadians(angle));
    const double across = text.height() * std::cos(a);
    const double along = text.width() * std::sin(a);
    const double radius = intRad + markCutLength + 2;
    if (radius == 0.0)
        return 0.0;
    const double e = 0.5 * std::sqrt(across * across + along * along) / radius;
    return static_cast<double>(utils::RadiansToDegrees(std::atan(e)));
}

QPoint ArcLabelPlace(const ArcScale& scale, double a, double b, QSize text, int markCutLength)
{
    const double rad = static_cast<double>(utils::DegreesToRadians(a));
    const double w = text.width() * std::cos(rad);
    const double h = text.height() * std::sin(rad);
    const int d = utils::RoundToInt(0.5 * std::sqrt(w * w + h * h)) + 2;
    const QPoint centre = MeterXY(scale, b, scale.IntRad + markCutLength + d);
    return {centre.x() - (text.width() >> 1), centre.y() - (text.height() >> 1)};
}

QLine ArcArrowLine(const ArcScale& scale, TArrowType type, double angle, int arrowLength,
                   int arrowWidth)
{
    double from = 0.0;
    double to = 0.0;
    switch (type) {
    case atInner:
        from = scale.IntRad + arrowLength;
        to = scale.IntRad + arrowWidth - 1;
        break;
    case atCenter:
        from = scale.IntRad + arrowLength;
        to = arrowWidth - 1;
        break;
    case atOuter:
        from = scale.ExtRad - arrowWidth + 1;
        to = scale.ExtRad - arrowLength;
        break;
    }
    return {MeterXY(scale, angle, from), MeterXY(scale, angle, to)};
}

ArcSpan ScaleSpan(double begin, double end)
{
    const double start = std::min(begin, end);
    double span = std::fmod(std::max(begin, end) - start, 360.0);
    if (span <= 0.0)
        span += 360.0;
    return {start, span};
}

} // namespace display
