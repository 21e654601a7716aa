/*
 * Maps values on a rectangular scale to pixel positions, and builds the cut lines, label corners
 * and pointer lines from them. A value first becomes an offset along the band, which is the width
 * for horizontal scales and the height for vertical ones. The offset then becomes a position
 * counted from Left, or upwards from the bottom edge Top + Height for vertical scales. Coordinates
 * are summed in 64 bits and passed through ScaleCoordinate, so anything beyond kMaxScaleCoordinate
 * comes back as nullopt rather than overflowing an int. RectCutPositions limits the cuts to a
 * visible pixel range and returns at most one position per pixel, however many steps the range
 * holds.
 */
#include "components/display/RectScaleGeometry.h"

#include "components/display/data/GraphGeometry.h"
#include "utils/Numeric.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {

bool HasRange(double min, double max)
{
    // Infinite or equal bounds would make the offset's division meaningless, so such scales place
    // nothing.
    return std::isfinite(min) && std::isfinite(max) && max != min;
}

std::optional<QPoint> PointAt(qint64 x, qint64 y)
{
    const auto px = ScaleCoordinate(x);
    const auto py = ScaleCoordinate(y);
    // One coordinate out of range drops the whole point, and LineFrom likewise drops the whole
    // line.
    if (!px || !py)
        return std::nullopt;
    return QPoint(*px, *py);
}

std::optional<QLine> LineFrom(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    const auto from = PointAt(x1, y1);
    const auto to = PointAt(x2, y2);
    if (!from || !to)
        return std::nullopt;
    return QLine(*from, *to);
}

} // namespace

std::optional<int> ScaleCoordinate(qint64 v)
{
    if (v < -kMaxScaleCoordinate || v > kMaxScaleCoordinate)
        return std::nullopt;
    return int(v);
}

std::optional<int> RectValToOffset(const RectScale& scale, double v)
{
    if (!HasRange(scale.MinValue, scale.MaxValue))
        return std::nullopt;
    const int length = IsVerticalScale(scale.Position) ? scale.Height : scale.Width;
    // With Min 0, Max 100 and Width 200, the value 25 gives offset 50; a value outside the range
    // gives an offset outside 0..length.
    const double offset = (v - scale.MinValue) / (scale.MaxValue - scale.MinValue) * length;
    // The negated comparison also rejects NaN, for which every comparison is false.
    if (!(std::fabs(offset) <= double(kMaxScaleCoordinate)))
        return std::nullopt; // far off the picture, or not a number
    return utils::RoundToInt(offset);
}

std::optional<int> RectOffsetToPos(const RectScale& scale, qint64 offset)
{
    if (IsVerticalScale(scale.Position))
        return ScaleCoordinate(qint64(scale.Top) + scale.Height - offset);
    return ScaleCoordinate(qint64(scale.Left) + offset);
}

std::optional<int> RectValToPos(const RectScale& scale, double v)
{
    const auto offset = RectValToOffset(scale, v);
    return offset ? RectOffsetToPos(scale, *offset) : std::nullopt;
}

std::vector<double> ScaleStepValues(double min, double max, double step)
{
    if (!HasRange(min, max) || !(step > 0.0))
        return {};
    const double first = static_cast<double>(utils::CeilToMultiple(min, step));
    // kMaxScaleCuts is passed as the limit on how many values come back.
    return SteppedValues(first, max, step, kMaxScaleCuts);
}

std::vector<int> RectCutPositions(const RectScale& s, double step, int visibleFrom, int visibleTo)
{
    std::vector<int> positions;
    if (!HasRange(s.MinValue, s.MaxValue) || !(step > 0.0) || !std::isfinite(step))
        return positions;
    // The cuts are first + k x step, k from 0 to steps.
    const double first = static_cast<double>(utils::CeilToMultiple(s.MinValue, step));
    // The small tolerance keeps a quotient of 9.9999999 from rounding error as 10 steps, so the
    // cut at the maximum is not lost.
    const double steps = std::floor((s.MaxValue - first) / step + 1e-6);
    if (!std::isfinite(first) || !(steps >= 0.0) || !std::isfinite(steps))
        return positions;

    // The offsets along the band that lie within the visible places.
    const bool vertical = IsVerticalScale(s.Position);
    const qint64 length = vertical ? s.Height : s.Width;
    const qint64 start = vertical ? qint64(s.Top) + s.Height : qint64(s.Left);
    // The visible pixel range becomes an offset range. For vertical scales offsets run against
    // pixels, so the bounds swap: Top 0, Height 100 and visible 20..60 give a = 40 and b = 80.
    const qint64 a = vertical ? start - visibleTo : visibleFrom - start;
    const qint64 b = vertical ? start - visibleFrom : visibleTo - start;
    // Clamping to the band between 0 and length also works when length is negative.
    const qint64 low = std::max(a, std::min<qint64>(0, length));
    const qint64 high = std::min(b, std::max<qint64>(0, length));
    if (low > high)
        return positions;
    // The cuts that round into those offsets.
    double kLow = 0.0;
    double kHigh = steps;
    if (length != 0) {
        const double perPixel = (s.MaxValue - s.MinValue) / double(length);
        // The range is widened by half a pixel on each side because positions are rounded offsets;
        // this keeps the cuts that round into low..high.
        const double v1 = s.MinValue + (double(low) - 0.5) * perPixel;
        const double v2 = s.MinValue + (double(high) + 0.5) * perPixel;
        // min and max are needed because perPixel is negative when MaxValue is below MinValue.
        kLow = std::max(kLow, std::ceil((std::min(v1, v2) - first) / step));
        kHigh = std::min(kHigh, std::floor((std::max(v1, v2) - first) / step));
    }
    if (!(kLow <= kHigh))
        return positions;

    const auto add = [&positions](std::optional<int> p) {
        // Drops cuts that fall off the coordinate range, and a position equal to the previous one
        // when neighbouring cuts round to the same pixel.
        if (p && (positions.empty() || positions.back() != *p))
            positions.push_back(*p);
    };
    // When there are no more cuts than visible pixels, each cut is placed from its own value;
    // otherwise the loop below walks pixels.
    if (kHigh - kLow <= double(high - low)) {
        // Counted in whole steps: far from 0, k + 1 may round back to k.
        const qint64 count = qint64(kHigh - kLow);
        for (qint64 i = 0; i <= count; ++i)
            add(RectValToPos(s, first + (kLow + double(i)) * step));
        return positions;
    }
    // More cuts than pixels: one on every pixel from the first cut to the last.
    const auto from = RectValToOffset(s, first + kLow * step);
    const auto to = RectValToOffset(s, first + kHigh * step);
    if (!from || !to)
        return positions;
    // The pixel walk is limited to the visible offsets, so it runs at most high - low + 1 times.
    const qint64 o1 = std::max<qint64>(std::min(*from, *to), low);
    const qint64 o2 = std::min<qint64>(std::max(*from, *to), high);
    for (qint64 o = o1; o <= o2; ++o)
        add(RectOffsetToPos(s, o));
    return positions;
}

std::optional<QLine> RectCutLine(const RectScale& s, int p, int length)
{
    switch (s.Position) {
    case spHorzBottom: {
        // The bottom band edge is Top + Height - 1, and the cut rises length pixels from it.
        const qint64 y = qint64(s.Top) + s.Height - 1;
        return LineFrom(p, y, p, y - length);
    }
    case spHorzTop:
        return LineFrom(p, s.Top, p, qint64(s.Top) + length);
    case spVertLeft:
        return LineFrom(s.Left, p, qint64(s.Left) + length, p);
    case spVertRight: {
        const qint64 x = qint64(s.Left) + s.Width - 1;
        return LineFrom(x, p, x - length, p);
    }
    }
    // A position outside the enumeration has no line.
    return std::nullopt;
}

std::optional<QPoint> RectLabelPlace(const RectScale& s, int p, QSize text, int markCutLength,
                                     bool markAlign)
{
    const qint64 tw = text.width();
    const qint64 th = text.height();
    const qint64 left = s.Left;
    const qint64 top = s.Top;
    if (!IsVerticalScale(s.Position)) {
        // The label is centred on the cut by half its width; it sits two pixels beyond the mark
        // cut, on the band's cut edge.
        qint64 x = p - (tw >> 1);
        const qint64 y = s.Position == spHorzBottom ? top + s.Height - markCutLength - th - 2
                                                    : top + markCutLength + 2;
        if (markAlign) {
            // markAlign keeps the label one pixel inside the band. For example, Left 0, Width 200,
            // text width 40 and p 190 give x 170, which is then pulled back to 159. A label wider
            // than the band ends at the second test's place.
            if (x <= left)
                x = left + 1;
            if (x + tw >= left + s.Width)
                x = left + s.Width - tw - 1;
        }
        return PointAt(x, y);
    }
    qint64 y = p - (th >> 1);
    const qint64 x = s.Position == spVertLeft ? left + markCutLength + 2
                                              : left + s.Width - markCutLength - tw - 2;
    if (markAlign) {
        if (y <= top)
            y = top + 1;
        if (y + th >= top + s.Height)
            y = top + s.Height - th - 1;
    }
    return PointAt(x, y);
}

std::optional<QLine> RectArrowLine(const RectScale& s, TArrowType type, int o, int arrowLength)
{
    const bool vertical = IsVerticalScale(s.Position);
    const qint64 left = s.Left;
    const qint64 top = s.Top;
    if (type == atCenter) {
        if (vertical) {
            // A centred pointer is placed across the middle of the band, with arrowLength split
            // evenly on both sides.
            const qint64 x = left + ((qint64(s.Width) - arrowLength) >> 1);
            const qint64 y = top + s.Height - o;
            return LineFrom(x, y, x + arrowLength, y);
        }
        const qint64 x = left + o;
        const qint64 y = top + ((qint64(s.Height) - arrowLength) >> 1);
        return LineFrom(x, y, x, y + arrowLength);
    }
    // atInner stands on the cut side, atOuter on the other one.
    if (vertical) {
        const qint64 y = top + s.Height - o;
        // atInner on a left scale and atOuter on a right scale both stand on the left edge.
        const bool onLeft = (type == atInner) == (s.Position == spVertLeft);
        if (onLeft)
            return LineFrom(left, y, left + arrowLength, y);
        return LineFrom(left + s.Width, y, left + s.Width - arrowLength, y);
    }
    const qint64 x = left + o;
    const bool bottom = (type == atInner) == (s.Position == spHorzBottom);
    if (bottom)
        return LineFrom(x, top + s.Height, x, top + s.Height - arrowLength);
    return LineFrom(x, top, x, top + arrowLength);
}

} // namespace display
