/*
 * Converts between values and pixel positions on an arrange bar and builds the polygons each arrow
 * is drawn from. ArrowPos maps a value onto a track running from HalfCrawler to Length -
 * HalfCrawler. PlaceArrow turns that position into a centre and size, which ArrowHitRect and
 * MakeCrawler then take. DragValue runs the mapping the other way for a mouse position, and
 * BarRect and BarOffsetFor size the track itself. Every function is free and keeps no state,
 * reading only the metrics passed in.
 */
#include "components/display/ArrangeBarGeometry.h"

#include "utils/Numeric.h"

#include <cmath>

namespace display {

// Nothing is clamped, so a value outside Min..Max lands beyond the track. With the default metrics
// (length 200, CrawlerThick 10, range 0..100), value 50 gives round(0.5 x 190) + 5 = 100, value 0
// gives 5 and value 100 gives 195.
int ArrowPos(const ArrangeBarMetrics& m, double value)
{
    const double range = m.Max - m.Min;
    // A zero range would divide by zero and a non-finite one would give NaN, so the arrow is
    // parked at the near end instead.
    if (range == 0.0 || !std::isfinite(range))
        return m.HalfCrawler();
    return utils::RoundToInt((value - m.Min) / range * (m.Length() - m.CrawlerThick)) +
           m.HalfCrawler();
}

// A vertical bar grows upward, so the position is counted from the bottom row. With Height 200 and
// pos 5, the centre row is 194. The size is two pixels smaller than the bar across it and than
// CrawlerThick along it.
ArrowPlace PlaceArrow(const ArrangeBarMetrics& m, double value)
{
    const int pos = ArrowPos(m, value);
    ArrowPlace place;
    if (m.Orientation == boVertical) {
        place.Center = QPoint(m.Width / 2, m.Height - pos - 1);
        place.Width = m.Width - 2;
        place.Height = m.CrawlerThick - 2;
    } else {
        place.Center = QPoint(pos, m.Height / 2);
        place.Width = m.CrawlerThick - 2;
        place.Height = m.Height - 2;
    }
    return place;
}

// Corners are inclusive. Centre (100, 10) with size 8 x 18 gives (96, 1) to (103, 18). An odd size
// loses its extra pixel because Width / 2 and Height / 2 truncate.
QRect ArrowHitRect(const ArrowPlace& p)
{
    const int cx = p.Center.x();
    const int cy = p.Center.y();
    return QRect(QPoint(cx - p.Width / 2, cy - p.Height / 2),
                 QPoint(cx + p.Width / 2 - 1, cy + p.Height / 2 - 1));
}

// Inverts ArrowPos without rounding, so a drag can yield values between pixel steps. A zero range
// is not refused and simply returns Min. With the defaults, x = 100 gives from 95, fraction 95 /
// 190 = 0.5 and value 50, while x = 0 gives -5 / 190 x 100, about -2.63.
std::optional<double> DragValue(const ArrangeBarMetrics& m, int x, int y)
{
    const int span = m.Length() - m.CrawlerThick;
    if (span == 0 || !std::isfinite(m.Max - m.Min))
        return std::nullopt;
    // On a vertical bar the row is measured upward from the bottom edge, matching the direction in
    // which PlaceArrow counts.
    const int from =
        m.Orientation == boVertical ? m.Height - y - m.HalfCrawler() : x - m.HalfCrawler();
    const double fraction = static_cast<double>(from) / span;
    return m.Min + fraction * (m.Max - m.Min);
}

// The track is inset by HalfCrawler at both ends, so an arrow centred on the first or last value
// still lies over the bar. Horizontal defaults with barOffset 5 give (5, 5) to (194, 14).
QRect BarRect(const ArrangeBarMetrics& m, int barOffset)
{
    const int half = m.HalfCrawler();
    if (m.Orientation == boVertical)
        return QRect(QPoint(barOffset, half), QPoint(m.Width - barOffset - 1, m.Height - half - 1));
    return QRect(QPoint(half, barOffset), QPoint(m.Width - half - 1, m.Height - barOffset - 1));
}

// Centres a bar barThick thick across the control, and integer division puts an odd spare pixel on
// the far side. Height 20 with barThick 10 gives 5, and a barThick larger than the control gives a
// negative offset.
int BarOffsetFor(const ArrangeBarMetrics& m, int barThick)
{
    const int across = m.Orientation == boVertical ? m.Width : m.Height;
    return (across - barThick) / 2;
}

namespace {

// Builds a polygon from a brace list, so the shape code below can list vertices inline.
QPolygon Poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

// The library's rectangle from (l, t) to (r, b), right and bottom exclusive, as corners.
QPolygon RectCorners(int l, int t, int r, int b)
{
    // Edges passed in reverse order, as a negative size produces, are swapped so that the
    // exclusive right and bottom stay on the far side.
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    return Poly({{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}});
}

// Two pentagon heads sit on either side across the bar with their tips facing the centre, joined
// by a line between the tips. Both heads are spread by k, a fifth of the size across the bar. For
// example, w = 18 gives k = 4, xl = cx - 2 and xr = cx + 1, so the right head spans cx + 1 to cx +
// 9 and the left head spans cx - 2 to cx - 10.
CrawlerShape Chevrons(bool vertical, int cx, int cy, int w, int h)
{
    CrawlerShape shape;
    if (vertical) {
        const int k = utils::RoundToInt(w * 0.2);
        const int xl = cx - k / 2;
        const int xr = cx + k / 2 - 1;
        shape.Bodies.push_back(Poly({{xr, cy},
                                     {xr + k, cy + h / 2},
                                     {xr + 2 * k, cy + h / 2},
                                     {xr + 2 * k, cy - h / 2},
                                     {xr + k, cy - h / 2}}));
        shape.Bodies.push_back(Poly({{xl, cy},
                                     {xl - k, cy + h / 2},
                                     {xl - 2 * k, cy + h / 2},
                                     {xl - 2 * k, cy - h / 2},
                                     {xl - k, cy - h / 2}}));
        shape.Lines.push_back(QLine(xr, cy, xl, cy));
        // The highlights trace the outer and upper edges of each head one pixel inside it, giving
        // a raised look.
        shape.Highlights.push_back(Poly({{xl - 2 * k + 1, cy + h / 2 - 1},
                                         {xl - 2 * k + 1, cy - h / 2 + 1},
                                         {xl - k - 1, cy - h / 2 + 1},
                                         {xl - 1, cy + 1}}));
        shape.Highlights.push_back(Poly({{xr + 2 * k - 1, cy + h / 2 - 1},
                                         {xr + 2 * k - 1, cy - h / 2 + 1},
                                         {xr + k + 1, cy - h / 2 + 1},
                                         {xr + 1, cy + 1}}));
        return shape;
    }
    // The horizontal case is the same shape turned a quarter: k comes from h, which is the size
    // across a horizontal bar, and the heads lie above and below the centre.
    const int k = utils::RoundToInt(h * 0.2);
    const int yt = cy - k / 2;
    const int yb = cy + k / 2 - 1;
    shape.Bodies.push_back(Poly({{cx, yt},
                                 {cx - w / 2, yt - k},
                                 {cx - w / 2, yt - 2 * k},
                                 {cx + w / 2, yt - 2 * k},
                                 {cx + w / 2, yt - k}}));
    shape.Bodies.push_back(Poly({{cx, yb},
                                 {cx - w / 2, yb + k},
                                 {cx - w / 2, yb + 2 * k},
                                 {cx + w / 2, yb + 2 * k},
                                 {cx + w / 2, yb + k}}));
    shape.Lines.push_back(QLine(cx, yt, cx, yb));
    shape.Highlights.push_back(Poly({{cx, yt - 1},
                                     {cx - w / 2 + 1, yt - k - 1},
                                     {cx - w / 2 + 1, yt - 2 * k + 1},
                                     {cx + w / 2 - 1, yt - 2 * k + 1}}));
    shape.Highlights.push_back(Poly({{cx, yb + 1},
                                     {cx - w / 2 + 1, yb + k + 1},
                                     {cx - w / 2 + 1, yb + 2 * k - 1},
                                     {cx + w / 2 - 1, yb + 2 * k - 1}}));
    return shape;
}

} // namespace

// Mirroring negates only the size across the bar (w when vertical, h when horizontal), so the tip
// moves to the opposite long edge while the arrow keeps its place along the bar.
CrawlerShape MakeCrawler(TCrawlerType type, TBarOrientation orientation, const ArrowPlace& place,
                         int halfCrawler)
{
    const bool vertical = orientation == boVertical;
    const int cx = place.Center.x();
    const int cy = place.Center.y();
    int w = place.Width;
    int h = place.Height;
    // The down-or-right variants mirror the shape, so that the tip moves to the other side.
    if (type == ctDownRightTri || type == ctDownRightPent) {
        if (vertical)
            w = -w;
        else
            h = -h;
    }
    CrawlerShape shape;
    switch (type) {
    case ctRect:
        // The body's corners go through RectCorners, while the highlight polyline runs up the left
        // edge and along the top.
        shape.Bodies.push_back(RectCorners(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2));
        shape.Highlights.push_back(
            Poly({{cx - w / 2, cy + h / 2}, {cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}}));
        break;
    case ctUpLeftTri:
    case ctDownRightTri:
        if (vertical) {
            // The tip is at cx - w / 2, on the left for a positive w. After mirroring, w is
            // negative and the tip sits on the right, with the base edge at cx + w / 2.
            shape.Bodies.push_back(
                Poly({{cx - w / 2, cy}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}}));
            shape.Highlights.push_back(Poly({{cx - w / 2, cy}, {cx + w / 2, cy - h / 2}}));
        } else {
            shape.Bodies.push_back(
                Poly({{cx, cy - h / 2}, {cx - w / 2, cy + h / 2}, {cx + w / 2, cy + h / 2}}));
            shape.Highlights.push_back(Poly({{cx, cy - h / 2}, {cx - w / 2, cy + h / 2}}));
        }
        break;
    case ctUpLeftPent:
    case ctDownRightPent:
        if (vertical) {
            // d takes the sign of w so the shoulder always lies between the tip and the back edge.
            // With w = 18 and halfCrawler 5, the tip is at cx - 9 and the shoulders at cx - 4.
            // Mirrored (w = -18), the tip is at cx + 9 and the shoulders at cx + 4.
            const int d = w / 2 > 0 ? halfCrawler : -halfCrawler;
            shape.Bodies.push_back(Poly({{cx - w / 2, cy},
                                         {cx - w / 2 + d, cy - h / 2},
                                         {cx + w / 2, cy - h / 2},
                                         {cx + w / 2, cy + h / 2},
                                         {cx - w / 2 + d, cy + h / 2}}));
            shape.Highlights.push_back(
                Poly({{cx - w / 2, cy}, {cx - w / 2 + d, cy - h / 2}, {cx + w / 2, cy - h / 2}}));
        } else {
            const int d = h / 2 > 0 ? halfCrawler : -halfCrawler;
            shape.Bodies.push_back(Poly({{cx, cy - h / 2},
                                         {cx + w / 2, cy - h / 2 + d},
                                         {cx + w / 2, cy + h / 2},
                                         {cx - w / 2, cy + h / 2},
                                         {cx - w / 2, cy - h / 2 + d}}));
            shape.Highlights.push_back(
                Poly({{cx - w / 2, cy + h / 2}, {cx - w / 2, cy - h / 2 + d}, {cx, cy - h / 2}}));
        }
        break;
    case ctPoly:
        // ctPoly is not one of the mirrored types, so the chevrons receive the sizes unchanged and
        // build their own shape.
        return Chevrons(vertical, cx, cy, w, h);
    }
    // A type value outside the listed cases leaves the shape empty.
    return shape;
}

} // namespace display
