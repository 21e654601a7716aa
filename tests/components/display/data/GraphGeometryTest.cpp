/*
 * Checks the graph's pure geometry: turning arguments and values into pixels through the scroll
 * bars and back, laying out plot and bars, classifying values against limits, clipping segments at
 * the plot bottom, stepping ranges, snapping the marker, placing the readout and picking scroll
 * positions, all from plain numbers or a GraphView.
 */
#include "components/display/data/GraphGeometry.h"

#include <gtest/gtest.h>

using namespace display;

namespace {

// A 400-pixel plot (left 30, frame 2) over the arguments 0..1000, 0.5 units per pixel,
// with a function range of 0..300 scrolled by the vertical bar.
GraphView SampleView()
{
    GraphView v;
    v.MinArg = 0;
    v.MaxArg = 1000;
    v.CalibrX = 0.5;
    v.CalibrY = 2;
    v.TotalMinFunc = 0;
    v.TotalMaxFunc = 300;
    v.FrameMargin = 2;
    v.FuncBand = 28;
    v.ArgBand = 20;
    v.ClientHeight = 221;
    v.DrawingRect = {30, 2, 430, 202};
    v.HorzMax = 400;
    v.VertMax = 200;
    v.VertPos = 200;
    return v;
}

TEST(GraphGeometryTest, ArgumentToPixelAndBack)
{
    struct Case
    {
        int horzPos;
        double arg;
        int x;
    };
    // View 200 wide over a range of 1000: the bar maps 0..400 onto left edges 0..800.
    const Case cases[] = {{0, 0, 30},     {0, 100, 230},   {0, 0.74, 31},  {0, 0.75, 32},
                          {200, 400, 30}, {200, 500, 230}, {400, 800, 30}, {400, 1000, 430}};
    // At HorzPos 200 the view starts at 400, so 500 is 200 pixels right of 30; 0.74 is 1.48 px and
    // gives 31, while 0.75 is 1.5 px and rounds up to 32.
    for (const Case& c : cases) {
        GraphView v = SampleView();
        v.HorzPos = c.horzPos;
        EXPECT_EQ(ArgToX(v, c.arg), c.x) << c.horzPos << " " << c.arg;
        EXPECT_NEAR(XToArg(v, c.x), c.arg, v.CalibrX / 2 + 1e-9);
    }
}

TEST(GraphGeometryTest, ViewLeftEdgeStaysAtMinArgWhenTheRangeFits)
{
    GraphView v = SampleView();
    // A range narrower than the view, or a bar with no steps, keeps the left edge at MinArg
    // whatever HorzPos says.
    v.MaxArg = 150; // narrower than the 200-unit view
    v.HorzPos = 300;
    EXPECT_EQ(ScrollPosToArg(v), 0);
    v.MaxArg = 1000;
    v.HorzMax = 0;
    EXPECT_EQ(ScrollPosToArg(v), 0);
}

TEST(GraphGeometryTest, FunctionToPixelFollowsTheVerticalBar)
{
    struct Case
    {
        int vertPos;
        double func;
        int y;
    };
    // Plot bottom: 2 + 221 - 20 - 1 = 202; 2 units per pixel.
    const Case cases[] = {{200, 0, 202},   {200, 100, 152}, {200, 1, 201}, {200, -3, 204},
                          {100, 150, 202}, {0, 300, 202},   {0, 400, 152}};
    // The bar runs top-down: VertPos 0 puts 300 at the bottom and 100 puts 150 there; half-pixel
    // offsets go away from zero, so 1 lands on 201 and -3 on 204.
    for (const Case& c : cases) {
        GraphView v = SampleView();
        v.VertPos = c.vertPos;
        EXPECT_EQ(FuncToY(v, c.func), c.y) << c.vertPos << " " << c.func;
    }
    GraphView flat = SampleView();
    flat.VertMax = 0;
    flat.BaseValue = 7;
    EXPECT_EQ(ScrollPosToFunc(flat), 7);
}

TEST(GraphGeometryTest, LayoutOfBarsAndPlot)
{
    // Client size is the outer size less a 16-pixel bar and two frames of 2; the plot starts past
    // the 30-pixel band, and the bar ranges are 282 - 32 = 250 and 161 - 2 = 159.
    const GraphLayout l = ComputeGraphLayout(300, 200, 2, 16, 16, 30, 20);
    EXPECT_EQ(l.ClientWidth, 300 - 16 - 4);
    EXPECT_EQ(l.ClientHeight, 200 - 16 - 4);
    EXPECT_EQ(l.DrawingRect, (GraphRect{32, 2, 282, 2 + 180 - 20 - 1}));
    EXPECT_EQ(l.HorzBarPos, QPoint(2, 182));
    EXPECT_EQ(l.VertBarPos, QPoint(282, 2));
    EXPECT_EQ(l.HorzMax, 250);
    EXPECT_EQ(l.VertMax, 159);
}

TEST(GraphGeometryTest, ValueZones)
{
    const GraphLimits limits{20, 80, 10, 90};
    struct Case
    {
        double f;
        bool check;
        ValueZone zone;
    };
    const Case cases[] = {{80, true, ValueZone::Normal},  {80.001, true, ValueZone::Warning},
                          {19, true, ValueZone::Warning}, {90.5, true, ValueZone::Alarm},
                          {5, true, ValueZone::Alarm},    {95, false, ValueZone::Normal}};
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyValue(c.f, limits, c.check), c.zone) << c.f;
    // A pair of zero limits is ignored.
    EXPECT_EQ(ClassifyValue(1e6, GraphLimits{}, true), ValueZone::Normal);
    // Only the first pair is zero here, so the second still makes -50 an alarm.
    EXPECT_EQ(ClassifyValue(-50, GraphLimits{0, 0, -10, 10}, true), ValueZone::Alarm);
}

TEST(GraphGeometryTest, SegmentsAreCutAtThePlotBottom)
{
    struct Case
    {
        QPoint prev, next;
        bool draw;
        QPoint from, to;
    };
    const Case cases[] = {
        {{0, 50}, {10, 60}, true, {0, 50}, {10, 60}},   // both inside
        {{0, 90}, {10, 110}, true, {0, 90}, {5, 100}},  // new point below
        {{0, 110}, {10, 90}, true, {5, 100}, {10, 90}}, // previous point below
        {{0, 97}, {3, 104}, true, {0, 97}, {1, 100}},   // truncated toward zero
        {{0, 101}, {10, 120}, false, {}, {}},           // both below
    };
    for (const Case& c : cases) {
        // (0, 97) to (3, 104) crosses y = 100 at x = 9 / 7 ≈ 1.29, kept as 1.
        const GraphSegment s = ClipSegmentAtBottom(c.prev, c.next, 100);
        EXPECT_EQ(s.Draw, c.draw);
        if (c.draw) {
            EXPECT_EQ(s.From, c.from);
            EXPECT_EQ(s.To, c.to);
        }
    }
}

TEST(GraphGeometryTest, SteppedValuesKeepTheLastValueAndRefuseBadSteps)
{
    const std::vector<double> tenths = SteppedValues(0, 1, 0.1);
    ASSERT_EQ(tenths.size(), 11u);
    EXPECT_DOUBLE_EQ(tenths.back(), 1.0);
    EXPECT_EQ(SteppedValues(0.3, 0.9, 0.3).size(), 3u); // 0.3 + 2 x 0.3 is 0.8999...
    // 0, 3, 6 and 9 fit in 0..10; the last call's fourth argument caps 101 values at 20.
    EXPECT_EQ(SteppedCount(0, 10, 3), 4);
    EXPECT_EQ(SteppedCount(0, 10, 0), 0);
    EXPECT_EQ(SteppedCount(0, 10, -1), 0);
    EXPECT_EQ(SteppedCount(10, 0, 1), 0);
    EXPECT_EQ(SteppedCount(0, 1e300, 1e-300), kMaxGraphSteps);
    EXPECT_EQ(SteppedCount(0, 100, 1, 20), 20);
}

TEST(GraphGeometryTest, MarkerSnapsToNearestPoints)
{
    const QPoint p1(100, 0), p2(120, 0);
    struct Case
    {
        int x, anchor, snapped;
    };
    const Case cases[] = {{103, 5, 100},  {110, 5, 110},  {117, 5, 120}, {105, 5, 100},
                          {110, -1, 120}, {109, -1, 100}, {103, 0, 103}};
    // Within anchor pixels the marker snaps, 5 included; 110 is 10 from both and stays; a negative
    // anchor always snaps, ties going to p2, and 0 never snaps.
    for (const Case& c : cases)
        EXPECT_EQ(SnapMarkerX(c.x, c.anchor, p1, p2), c.snapped) << c.x << " " << c.anchor;
}

TEST(GraphGeometryTest, ReadoutFlipsLeftNearTheRightEdge)
{
    EXPECT_EQ(ReadoutLeft(100, 50, 300, 2), 102);
    EXPECT_EQ(ReadoutLeft(246, 50, 300, 2), 248); // ends at 298
    // The readout sits gap pixels right of x while it ends by 298, else gap pixels left of it: 247
    // - 50 - 2 = 195.
    EXPECT_EQ(ReadoutLeft(247, 50, 300, 2), 195); // would end at 299
}

TEST(GraphGeometryTest, ScrollPositionsForAWantedViewEdge)
{
    // Range 1000, view 200: the bar's 400 steps cover left edges 0..800.
    EXPECT_EQ(ArgScrollPosition(400, 0, 1000, 200, 400), 200);
    EXPECT_EQ(ArgScrollPosition(800, 0, 1000, 200, 400), 400);
    EXPECT_EQ(ArgScrollPosition(5000, 0, 1000, 200, 400), 2500); // the bar clamps
    EXPECT_EQ(ArgScrollPosition(50, 0, 100, 200, 400), 0);       // all in view
    EXPECT_EQ(FuncScrollPosition(0, 0, 300, 200), 200);
    // The bar counts down from the maximum: 150 is halfway through 0..300, so position 100 of 200.
    EXPECT_EQ(FuncScrollPosition(150, 0, 300, 200), 100);
    // No span between the base and the maximum: the view stays at the bottom.
    EXPECT_EQ(FuncScrollPosition(150, 40, 40, 200), 200);
}

} // namespace
