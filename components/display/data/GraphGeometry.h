#pragma once
// The arithmetic of a graph panel, apart from any widget: where the view stands, the
// conversions between argument/value and bitmap pixels, the plot layout, the colour of a
// value against its limits, clipping a joining segment at the plot bottom, marker
// snapping and read-out placement, and the scroll positions for a wanted view edge.
// Everything here is a plain function of plain values, so the graph and the tests use
// the very same formulas.

#include "components/display/data/GraphHistory.h"

#include <QPoint>
#include <limits>
#include <vector>

namespace display {

// A value that is never drawn ("not computed"): the largest double. GraphNoValue (the
// most negative double) marks a gap.
constexpr double kGraphMaxValue = std::numeric_limits<double>::max();
// The pixel row given for a value that is not drawn.
constexpr int kGraphNoPixel = std::numeric_limits<int>::max();
// At most this many graphs lie over one graph.
constexpr int kMaxChildGraphs = 16;
// No loop over arguments or marks runs more often than this, whatever the step.
constexpr int kMaxGraphSteps = 1000000;
// The thickness of a shown scroll bar.
constexpr int kGraphScrollBarThick = 16;

// Whether a function value is one that is drawn (neither "no value" nor the largest
// double, nor NaN).
bool IsGraphValue(double f);

// A rectangle with the platform's edges: right and bottom are coordinates, not sizes.
struct GraphRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const GraphRect&) const = default;
};

// Everything the coordinate conversions need of one graph.
struct GraphView
{
    double MinArg = 0.0;
    double MaxArg = 0.0;
    double CalibrX = 1.0; // argument units per pixel, > 0
    double CalibrY = 1.0; // function units per pixel, > 0
    double BaseValue = 0.0;
    double TotalMinFunc = 0.0; // of the group (the parent graph's)
    double TotalMaxFunc = 0.0;
    int HorzPos = 0;
    int HorzMax = 0;
    int VertPos = 0;
    int VertMax = 0;
    int FrameMargin = 2; // of the parent graph
    int FuncBand = 0;    // function axis band thickness
    int ArgBand = 0;     // argument axis band thickness
    int ClientHeight = 0;
    GraphRect DrawingRect; // the plot area
};

// The argument width of the plot: (right - left) x CalibrX.
double ArgViewRange(const GraphView& view);
// The argument at the left edge of the view.
double ScrollPosToArg(const GraphView& view);
// The function value at the bottom of the view.
double ScrollPosToFunc(const GraphView& view);
// Pixel column of an argument; pixel row of a function value (plot bottom minus the
// rounded height). Results saturate at the int range.
int ArgToX(const GraphView& view, double arg);
int FuncToY(const GraphView& view, double func);
// The argument under a pixel column.
double XToArg(const GraphView& view, int x);

// Where the parts of a graph go inside a control of width x height.
struct GraphLayout
{
    int ClientWidth = 0;
    int ClientHeight = 0;
    QPoint HorzBarPos; // top-left corner of the horizontal bar
    int HorzBarWidth = 0;
    QPoint VertBarPos;
    int VertBarHeight = 0;
    GraphRect DrawingRect;
    int HorzMax = 0; // plot width
    int VertMax = 0; // plot height
};
GraphLayout ComputeGraphLayout(int width, int height, int frameMargin, int horzBarThick,
                               int vertBarThick, int funcBand, int argBand);

// Which colour a value takes.
enum class ValueZone
{
    Normal,
    Warning,
    Alarm
};
struct GraphLimits
{
    double MinNormValue = 0.0;
    double MaxNormValue = 0.0;
    double MinEdgeValue = 0.0;
    double MaxEdgeValue = 0.0;
};
// A pair of limits that are both 0 is ignored; the alarm zone wins over the warning zone;
// without checking every value is normal.
ValueZone ClassifyValue(double f, const GraphLimits& limits, bool checkValue);

// A joining segment between the previous and the new point, cut at the plot bottom row.
struct GraphSegment
{
    bool Draw = false;
    QPoint From;
    QPoint To;
};
GraphSegment ClipSegmentAtBottom(QPoint prev, QPoint next, int bottom);

// The values first, first + step, ... not above last (within a rounding tolerance of a
// millionth of the step, so that the last value of an exact range is kept), each computed
// as first + k x step. An unusable step (0 or less, NaN) or range gives no values; at most
// maxCount values.
std::vector<double> SteppedValues(double first, double last, double step,
                                  int maxCount = kMaxGraphSteps);
// How many values SteppedValues would give.
int SteppedCount(double first, double last, double step, int maxCount = kMaxGraphSteps);

// The marker column snapped to the nearest data points p1 (left) and p2 (right) by the
// locator anchor: a positive anchor snaps to a point within that many pixels (left point
// first), a negative one to the nearer point (the right one on a tie), 0 not at all.
int SnapMarkerX(int x, int anchor, QPoint p1, QPoint p2);
// Left edge of a read-out of width w beside a marker at column x: right of the line, or
// left of it when it would pass clientWidth - frameMargin.
int ReadoutLeft(int x, int w, int clientWidth, int frameMargin);

// Horizontal bar position that brings arg to the left edge of the view (not clamped; the
// bar keeps it within its range).
int ArgScrollPosition(double arg, double minArg, double maxArg, double viewRange, int barMax);
// Vertical bar position that brings func to the bottom of the view. With no span between
// BaseValue and MaxFunc the view stays at its bottom (the bar's maximum).
int FuncScrollPosition(double func, double baseValue, double maxFunc, int barMax);

} // namespace display
