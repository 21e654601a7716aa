#pragma once
// The arithmetic of the arrange bar: where an arrow stands for a value, which value a
// mouse position gives while dragging, the bar's rectangle and the arrows' shapes.

#include <QLine>
#include <QPolygon>
#include <QRect>
#include <optional>
#include <vector>

namespace display {

enum TBarOrientation
{
    boHorizontal, // grows to the right
    boVertical    // grows upward
};

enum TCrawlerType
{
    ctRect,
    ctUpLeftTri,
    ctDownRightTri,
    ctUpLeftPent,
    ctDownRightPent,
    ctPoly
};

// The bar holds at most this many arrows.
constexpr int kMaxArrangeCount = 16;

struct ArrangeBarMetrics
{
    int Width = 200;
    int Height = 20;
    TBarOrientation Orientation = boHorizontal;
    int CrawlerThick = 10;
    double Min = 0.0;
    double Max = 100.0;
    int HalfCrawler() const { return CrawlerThick / 2; }
    // The bar's length along its direction.
    int Length() const { return Orientation == boVertical ? Height : Width; }
};

// Distance of an arrow's centre from the near end for a value:
// RoundToInt((v - Min) / (Max - Min) x (length - CrawlerThick)) + HalfCrawler; HalfCrawler
// when Max equals Min.
int ArrowPos(const ArrangeBarMetrics& m, double value);

// The arrow's centre and its size (width, height) across and along the bar.
struct ArrowPlace
{
    QPoint Center;
    int Width = 0;  // sw
    int Height = 0; // sh
};
ArrowPlace PlaceArrow(const ArrangeBarMetrics& m, double value);
// The arrow's hit rectangle, edges included.
QRect ArrowHitRect(const ArrowPlace& place);

// The value under a mouse position while dragging (not clamped); none when the crawler
// is as long as the bar (nothing to divide by) or the range is not finite.
std::optional<double> DragValue(const ArrangeBarMetrics& m, int x, int y);

// The bar's rectangle (right and bottom exclusive), barOffset from the long edges.
QRect BarRect(const ArrangeBarMetrics& m, int barOffset);
// (thickness across the bar - barThick) / 2.
int BarOffsetFor(const ArrangeBarMetrics& m, int barThick);

// One arrow's drawing: filled, black-outlined polygons, black lines, then white
// highlight polylines (drawn as the library's lines, the end point left out).
struct CrawlerShape
{
    std::vector<QPolygon> Bodies;
    std::vector<QLine> Lines;
    std::vector<QPolygon> Highlights;
};
CrawlerShape MakeCrawler(TCrawlerType type, TBarOrientation orientation, const ArrowPlace& place,
                         int halfCrawler);

} // namespace display
