/*
 * Free drawing and geometry functions for the plant shapes. Small internal helpers turn the
 * canvas's exclusive right and bottom edges into QPainter rectangles, compare with a tolerance,
 * evaluate a line at an x, and test whether a point is inside a rectangle. FillGradientRect saves
 * the canvas's pen and brush, paints nested rectangles and restores them. DrawStateCircle keeps
 * one rendered picture per fill colour in a static list. ClipSegmentToRect combines the inside
 * test with SegmentIntersection against the rectangle's four sides.
 */
#include "workstation/ui/ShapeDrawing.h"

#include "utils/Numeric.h"
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/DrawAttributes.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ws {

namespace {

// The canvas's Rectangle: outline in the pen, inside in the brush, pixels x1..x2-1 by
// y1..y2-1.
void DrawRectangle(QPainter& painter, int x1, int y1, int x2, int y2)
{
    // An empty or inverted box draws nothing.
    if (x2 <= x1 || y2 <= y1)
        return;
    // QPainter's drawRect with a one-pixel pen covers width+1 columns, so passing x2-x1-1 fills
    // exactly x1..x2-1. For example, x1=0 and x2=10 give QRect(0, 0, 9, …), which covers columns 0
    // to 9.
    painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

constexpr double kTolerance = 1e-9;

bool Within(double v, int a, int b)
{
    // The ends may come in either order. The tolerance keeps a crossing computed exactly at a
    // segment end from failing through rounding error.
    return v >= std::min(a, b) - kTolerance && v <= std::max(a, b) + kTolerance;
}

// y of the non-vertical line through a and b at x.
double LineYAt(QPoint a, QPoint b, double x)
{
    // The caller must make sure a.x differs from b.x; every call is made only on a non-vertical
    // line.
    const double m = double(b.y() - a.y()) / double(b.x() - a.x());
    return a.y() + (x - a.x()) * m;
}

bool Inside(const QRect& rect, QPoint p)
{
    // Right and bottom are exclusive: a rect at (0,0) of size 10x10 contains x and y from 0 to 9.
    return p.x() >= rect.left() && p.x() < rect.left() + rect.width() && p.y() >= rect.top() &&
           p.y() < rect.top() + rect.height();
}

} // namespace

void FillGradientRect(utils::Canvas& canvas, int x1, int y1, int x2, int y2, uint32_t baseColor)
{
    QPainter& painter = canvas.painter();
    const utils::PEN_ATTRIB pen = utils::SavePenAttributes(canvas);
    const utils::BRUSH_ATTRIB brush = utils::SaveBrushAttributes(canvas);

    // Half the width is the number of shade steps. For example, x1=0 and x2=20 give n=10.
    const int n = (x2 - x1) / 2;
    painter.setPen(QPen(Qt::black, 0));
    QBrush solid = painter.brush();
    solid.setStyle(Qt::SolidPattern);
    painter.setBrush(solid);
    // The black outline is drawn first, filled with the current brush colour. With a rectangle
    // narrower than 2 pixels, n is 0 and only this outline is drawn.
    DrawRectangle(painter, x1, y1, x2, y2);
    if (n > 0) {
        // k makes shade i equal to -80·i³/n³. With n=10, i=9 gives -58 (from -58.32) and i=1 gives
        // 0 (from -0.08).
        const double k = -80.0 / (double(n) * n * n);
        // Moves one pixel inside the outline. The top and bottom shrink only this once, while the
        // left and right shrink again after each shade.
        ++x1;
        --x2;
        ++y1;
        --y2;
        // Runs from the outermost, darkest shade inward. Each smaller rectangle paints over the
        // previous one's inside, leaving a one-pixel column of each shade on both sides. The last
        // one drawn fills the middle.
        for (int i = n - 1; i >= 1; --i) {
            const uint32_t shade =
                utils::ColorAdjust(baseColor, utils::RoundToInt(double(i) * i * i * k));
            const QColor color = utils::ColorFromNumber(shade);
            painter.setPen(QPen(color, 0));
            painter.setBrush(color);
            DrawRectangle(painter, x1, y1, x2, y2);
            ++x1;
            --x2;
        }
    }
    // Restored in the reverse order of saving.
    utils::RestoreBrushAttributes(canvas, brush);
    utils::RestorePenAttributes(canvas, pen);
}

void DrawRhombus(utils::Canvas& canvas, int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    const int xm = (x1 + x2) / 2;
    const int ym = (y1 + y2) / 2;
    // The outline is convex, so filling the polygon with the brush and stroking it with
    // the pen gives what a flood fill from the middle up to the outline would.
    const QPolygon outline(
        {QPoint(x1, ym), QPoint(xm, y1), QPoint(x2 - 1, ym), QPoint(xm, y2 - 1)});
    canvas.painter().drawPolygon(outline);
}

void DrawStateCircle(QPainter& painter, QPoint topLeft, const QColor& fill)
{
    // The picture has a margin round the box for the outline's half pixel; outside the
    // circle it is transparent, so copying it leaves the ground there as it was.
    constexpr int kMargin = 2;
    // A 16-pixel circle plus a 2-pixel margin on each side, so the picture is 20 x 20.
    constexpr int kSide = 16 + 2 * kMargin;
    static std::vector<std::pair<QRgb, QImage>> pictures; // the GUI thread's only
    // Keyed by the full RGBA value. The list grows by one entry for each new fill colour, never
    // shrinks, and is searched linearly.
    const QRgb key = fill.rgba();
    auto it = std::find_if(pictures.begin(), pictures.end(),
                           [key](const auto& p) { return p.first == key; });
    if (it == pictures.end()) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        // A QRect built from the two corner points (2,2) and (17,17) is 16 x 16, the box the
        // circle must fill.
        p.drawEllipse(QRect(QPoint(kMargin, kMargin), QPoint(kMargin + 15, kMargin + 15)));
        p.end();
        pictures.emplace_back(key, image);
        it = pictures.end() - 1;
    }
    // Shifted back by the margin so that the circle's 16 x 16 box lands exactly at topLeft.
    painter.drawImage(topLeft - QPoint(kMargin, kMargin), it->second);
}

bool PointInRhombus(int width, int height, int x, int y)
{
    if (width <= 0 || height <= 0)
        return false;
    // r is the relative x position, and the four tests are the half-planes of the rhombus's edges.
    // In a 10 x 10 box, x=5 (r=0.5) allows y from 0 to 10, while x=0 allows only y=5.
    const double r = double(x) / width;
    return y >= height * (0.5 - r) && y >= height * (r - 0.5) && y <= height * (1.5 - r) &&
           y <= height * (r + 0.5);
}

bool SegmentIntersection(QPoint& out, QPoint a, QPoint b, QPoint c, QPoint d)
{
    const bool abVertical = a.x() == b.x();
    const bool cdVertical = c.x() == d.x();
    // Two vertical or two horizontal segments are treated as having no crossing, even when they
    // overlap.
    if ((abVertical && cdVertical) || (a.y() == b.y() && c.y() == d.y()))
        return false;
    double x = 0;
    double y = 0;
    // AB is vertical, so x is fixed and y comes from CD. Here CD cannot be vertical, because that
    // case returned above.
    if (abVertical) {
        x = a.x();
        y = LineYAt(c, d, x);
    } else if (cdVertical) {
        x = c.x();
        y = LineYAt(a, b, x);
    } else {
        const double m1 = double(d.y() - c.y()) / double(d.x() - c.x());
        const double m2 = double(b.y() - a.y()) / double(b.x() - a.x());
        // Equal slopes, including collinear segments, give no single crossing.
        if (std::abs(m1 - m2) < kTolerance)
            return false;
        // Each line is written as y = m·x + b, with its intercept taken from one known point.
        const double b1 = d.y() - d.x() * m1;
        const double b2 = b.y() - b.x() * m2;
        // Solving m1·x + b1 = m2·x + b2 for x.
        x = (b2 - b1) / (m1 - m2);
        y = x * m1 + b1;
    }
    // The crossing of the two lines counts only inside both segments, in x and in y.
    if (!Within(x, a.x(), b.x()) || !Within(x, c.x(), d.x()) || !Within(y, a.y(), b.y()) ||
        !Within(y, c.y(), d.y()))
        return false;
    // The crossing is rounded only after the range checks, so the returned pixel may lie up to
    // half a pixel off either segment.
    out = QPoint(utils::RoundToInt(x), utils::RoundToInt(y));
    return true;
}

bool ClipSegmentToRect(QPoint& p1, QPoint& p2, const QRect& rect, QPoint p, QPoint q)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    const int left = rect.left();
    const int top = rect.top();
    // Unlike rect.right(), these are computed explicitly as the last column and row inside, and
    // they become the corner points of the sides tested below.
    const int right = left + rect.width() - 1;  // last column inside
    const int bottom = top + rect.height() - 1; // last row inside

    bool haveFirst = false;
    // q is tested first. When both ends are inside, the result is q then p, which is the segment
    // reversed.
    if (Inside(rect, q)) {
        p1 = q;
        haveFirst = true;
        if (Inside(rect, p)) {
            p2 = p;
            return true;
        }
    } else if (Inside(rect, p)) {
        p1 = p;
        haveFirst = true;
    }

    // The side order is top, right, left, bottom. A segment through a corner meets two sides at
    // the same point.
    const QPoint sides[4][2] = {{QPoint(left, top), QPoint(right, top)},        // top
                                {QPoint(right, top), QPoint(right, bottom)},    // right
                                {QPoint(left, top), QPoint(left, bottom)},      // left
                                {QPoint(left, bottom), QPoint(right, bottom)}}; // bottom
    for (const auto& side : sides) {
        QPoint crossing;
        if (!SegmentIntersection(crossing, p, q, side[0], side[1]))
            continue;
        if (!haveFirst) {
            p1 = crossing;
            haveFirst = true;
        } else if (crossing != p1) {
            p2 = crossing;
            return true;
        }
    }
    // Fewer than two distinct points were found. p1 may already have been written even though the
    // result is false.
    return false;
}

} // namespace ws
