#include "components/display/ShadeCurve.h"

#include <algorithm>
#include <cmath>

namespace display {

int ShadeColorNumber(int color, int percent)
{
    int r = color & 0xFF;
    int g = (color >> 8) & 0xFF;
    int b = (color >> 16) & 0xFF;

    r += r * percent / 100;
    int carryG = 0;
    int carryB = 0;
    if (r > 255)
        carryG = carryB = r - 255;

    g += g * percent / 100 + carryG;
    const bool greenOverflow = g > 255;
    if (greenOverflow) {
        r += g - 255;
        carryB = g - 255;
    }

    b += b * percent / 100 + carryB;
    if (b > 255 && !greenOverflow)
        r += b - 255;

    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    return r + 256 * g + 65536 * b;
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
    const double value = double(k_) * r * r * r + b_ + extra;
    return static_cast<int>(std::trunc(value));
}

int ShadeCurve::Color(int baseColor, int r, float extra) const
{
    return ShadeColorNumber(baseColor, Percent(r, extra));
}

} // namespace display
