#include "components/display/ShadeCurve.h"

#include "utils/gui/ColorAdjust.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace display {

int ShadeColorNumber(int color, int percent)
{
    return static_cast<int>(utils::ColorAdjust(static_cast<uint32_t>(color), percent));
}

short ClampContrast(int contrast)
{
    return static_cast<short>(std::clamp(contrast, 0, 10));
}

ShadeCurve::ShadeCurve(int contrast, TShape3DStyle style, int bandCount)
{
    const float p = 10.0f * contrast;
    // A figure without bands has no curve; avoid dividing by a zero band count.
    if (bandCount > 0) {
        const double cube = double(bandCount) * bandCount * bandCount;
        k_ = static_cast<float>((style == ssRaised ? -p : p) / cube);
    }
    b_ = style == ssRaised ? 0.0f : -p;
}

int ShadeCurve::Percent(int r, float extra) const
{
    const double value = std::trunc(double(k_) * r * r * r + b_ + extra);
    // A band far beyond the curve's half-width gives a value no int holds: it saturates
    // (the shade is black or white long before), and a NaN from a NaN extra shades nothing.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

int ShadeCurve::Color(int baseColor, int r, float extra) const
{
    return ShadeColorNumber(baseColor, Percent(r, extra));
}

} // namespace display
