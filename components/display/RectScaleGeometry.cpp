#include "components/display/RectScaleGeometry.h"

#include "components/display/data/GraphGeometry.h"
#include "utils/Numeric.h"

#include <cmath>

namespace display {

namespace {

bool HasRange(double min, double max)
{
    return std::isfinite(min) && std::isfinite(max) && max != min;
}

} // namespace

std::optional<int> RectValToOffset(const RectScale& scale, double v)
{
    if (!HasRange(scale.MinValue, scale.MaxValue))
        return std::nullopt;
    const int length = IsVerticalScale(scale.Position) ? scale.Height : scale.Width;
    return utils::RoundToInt((v - scale.MinValue) / (scale.MaxValue - scale.MinValue) * length);
}

int RectOffsetToPos(const RectScale& scale, int offset)
{
    if (IsVerticalScale(scale.Position))
        return scale.Top + scale.Height - offset;
    return scale.Left + offset;
}

std::vector<double> ScaleStepValues(double min, double max, double step)
{
    if (!HasRange(min, max) || !(step > 0.0))
        return {};
    const double first = static_cast<double>(utils::CeilToMultiple(min, step));
    return SteppedValues(first, max, step, kMaxScaleCuts);
}

QLine RectCutLine(const RectScale& s, int p, int length)
{
    switch (s.Position) {
    case spHorzBottom: {
        const int y = s.Top + s.Height - 1;
        return {p, y, p, y - length};
    }
    case spHorzTop:
        return {p, s.Top, p, s.Top + length};
    case spVertLeft:
        return {s.Left, p, s.Left + length, p};
    case spVertRight: {
        const int x = s.Left + s.Width - 1;
        return {x, p, x - length, p};
    }
    }
    return {};
}

QPoint RectLabelPlace(const RectScale& s, int p, QSize text, int markCutLength, bool markAlign)
{
    const int tw = text.width();
    const int th = text.height();
    if (!IsVerticalScale(s.Position)) {
        int x = p - (tw >> 1);
        const int y = s.Position == spHorzBottom ? s.Top + s.Height - markCutLength - th - 2
                                                 : s.Top + markCutLength + 2;
        if (markAlign) {
            if (x <= s.Left)
                x = s.Left + 1;
            if (x + tw >= s.Left + s.Width)
                x = s.Left + s.Width - tw - 1;
        }
        return {x, y};
    }
    int y = p - (th >> 1);
    const int x = s.Position == spVertLeft ? s.Left + markCutLength + 2
                                           : s.Left + s.Width - markCutLength - tw - 2;
    if (markAlign) {
        if (y <= s.Top)
            y = s.Top + 1;
        if (y + th >= s.Top + s.Height)
            y = s.Top + s.Height - th - 1;
    }
    return {x, y};
}

QLine RectArrowLine(const RectScale& s, TArrowType type, int o, int arrowLength)
{
    const bool vertical = IsVerticalScale(s.Position);
    if (type == atCenter) {
        if (vertical) {
            const int x = s.Left + ((s.Width - arrowLength) >> 1);
            const int y = s.Top + s.Height - o;
            return {x, y, x + arrowLength, y};
        }
        const int x = s.Left + o;
        const int y = s.Top + ((s.Height - arrowLength) >> 1);
        return {x, y, x, y + arrowLength};
    }
    // atInner stands on the cut side, atOuter on the other one.
    if (vertical) {
        const int y = s.Top + s.Height - o;
        const bool left = (type == atInner) == (s.Position == spVertLeft);
        if (left)
            return {s.Left, y, s.Left + arrowLength, y};
        return {s.Left + s.Width, y, s.Left + s.Width - arrowLength, y};
    }
    const int x = s.Left + o;
    const bool bottom = (type == atInner) == (s.Position == spHorzBottom);
    if (bottom)
        return {x, s.Top + s.Height, x, s.Top + s.Height - arrowLength};
    return {x, s.Top, x, s.Top + arrowLength};
}

} // namespace display
