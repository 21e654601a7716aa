#include "components/display/Shape3DBandFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace display {

namespace {

bool InBox(const BandBox& box, int x, int y)
{
    return x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2;
}

// The ellipse inscribed in the box, by the pixel's centre.
bool InEllipse(const BandBox& box, int x, int y)
{
    if (box.width() <= 0 || box.height() <= 0)
        return false;
    const double a = box.width() / 2.0;
    const double b = box.height() / 2.0;
    const double dx = (x + 0.5 - (box.x1 + a)) / a;
    const double dy = (y + 0.5 - (box.y1 + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}

// The box with its corners rounded by circles of the radius, by the pixel's centre.
bool InRoundRect(const BandBox& box, double radius, int x, int y)
{
    if (!InBox(box, x, y))
        return false;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double cx = std::clamp(px, box.x1 + radius, box.x2 - radius);
    const double cy = std::clamp(py, box.y1 + radius, box.y2 - radius);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
}

// The rhombus through the middles of the box's sides on the control's centre lines.
bool InRhombus(const BandBox& box, int midX, int midY, int x, int y)
{
    const int64_t dx = std::abs(x - midX);
    const int64_t dy = std::abs(y - midY);
    const int64_t hx = x < midX ? midX - box.x1 : box.x2 - 1 - midX;
    const int64_t hy = y < midY ? midY - box.y1 : box.y2 - 1 - midY;
    if (hx < 0 || hy < 0)
        return false;
    if (hx == 0 || hy == 0)
        return (hx == 0 ? dx == 0 && dy <= hy : dy == 0 && dx <= hx);
    return dx * hy + dy * hx <= hx * hy;
}

} // namespace

Shape3DBandFinder::Shape3DBandFinder(TShape3DType shape, const Shape3DLayout& layout, int width,
                                     int height, int penWidth)
    : shape_(shape), layout_(layout), width_(width), height_(height), penWidth_(penWidth)
{}

bool Shape3DBandFinder::Holds(const BandBox& band, int x, int y) const
{
    const BandBox box = SquaredBox(shape_, band);
    switch (shape_) {
    case stRhombus: {
        // A band is its outline only, whose pen reaches half its width beyond the figure.
        const int reach = std::max(penWidth_, 1) / 2;
        const BandBox outline{box.x1 - reach, box.y1 - reach, box.x2 + reach, box.y2 + reach};
        return InRhombus(outline, width_ / 2, height_ / 2, x, y);
    }
    case stRoundRectCone:
    case stRoundSquareCone:
        return InRoundRect(box, BandCornerSize(box) / 2.0, x, y);
    case stCapsule:
    case stSphere:
        return InEllipse(box, x, y);
    default:
        return InBox(box, x, y);
    }
}

int Shape3DBandFinder::BandAt(int x, int y) const
{
    const auto& bands = layout_.bands;
    // After the edge band the bands shrink step by step: those holding the pixel come
    // first, so the last of them is found by halving.
    int low = layout_.hasEdgeBand ? 1 : 0;
    int high = int(bands.size());
    if (low < high && Holds(bands[size_t(low)].box, x, y)) {
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            if (Holds(bands[size_t(mid)].box, x, y))
                low = mid;
            else
                high = mid;
        }
        return low;
    }
    return layout_.hasEdgeBand && Holds(bands.front().box, x, y) ? 0 : -1;
}

bool Shape3DBandFinder::InOutline(int x, int y) const
{
    const BandBox box{0, 0, width_, height_};
    const int side = std::min(width_, height_);
    switch (OutlineKindOf(shape_)) {
    case OutlineKind::Rectangle:
        return InBox(box, x, y);
    case OutlineKind::Square:
        return InBox(SquaredBox(stSquareCone, box), x, y);
    case OutlineKind::RoundRect:
        return InRoundRect(box, side / 8.0, x, y);
    case OutlineKind::RoundSquare:
        return InRoundRect(SquaredBox(stSquareCone, box), side / 8.0, x, y);
    case OutlineKind::Ellipse:
        return InEllipse(box, x, y);
    case OutlineKind::Circle:
        return InEllipse(SquaredBox(stSquareCone, box), x, y);
    case OutlineKind::None:
        break;
    }
    return InRhombus(box, width_ / 2, height_ / 2, x, y);
}

} // namespace display
