// The arrange bar: arrow positions and drag values as tables, crawler shapes, dragging,
// and the graph arrange bar following its graph's limits and scrolling.
#include "DisplayTestSupport.h"

#include "components/display/GraphArrange.h"
#include "utils/gui/ColorNumber.h"

#include <QScrollBar>
#include <cmath>
#include <gtest/gtest.h>

using namespace display;
using displaytest::Render;

namespace {

ArrangeBarMetrics Vertical200()
{
    ArrangeBarMetrics m;
    m.Width = 20;
    m.Height = 200;
    m.Orientation = boVertical;
    return m;
}

} // namespace

// The tables pin where PlaceArrow centres an arrow for a value on the default 0..100 range. On
// both 200-pixel bars the centre travels 190 pixels: vertically from y 194 at 0 up to y 4 at 100,
// so 50 lands at 194 - 95 = 99; horizontally from x 5 to x 195, so 25 lands at 5 + 47.5, rounded
// to 53.
TEST(ArrangeBarGeometry, ValueToArrowPosition)
{
    const ArrangeBarMetrics vert = Vertical200();
    ArrangeBarMetrics horz; // 200 x 20
    // Min and Max are both 40 here, so there is no range to spread over, and any value (70 below)
    // puts the arrow at the start of the bar.
    ArrangeBarMetrics flat = vert;
    flat.Max = flat.Min = 40;
    const struct
    {
        const char* name;
        ArrangeBarMetrics m;
        double value;
        QPoint center;
    } cases[] = {
        {"vertical bottom", vert, 0, {10, 194}},  {"vertical top", vert, 100, {10, 4}},
        {"vertical middle", vert, 50, {10, 99}},  {"horizontal start", horz, 0, {5, 10}},
        {"horizontal end", horz, 100, {195, 10}}, {"horizontal quarter", horz, 25, {53, 10}},
        {"no range", flat, 70, {10, 194}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceArrow(c.m, c.value).Center, c.center) << c.name;

    const ArrowPlace top = PlaceArrow(vert, 100);
    EXPECT_EQ(top.Width, 18);
    EXPECT_EQ(top.Height, 8);
    // An arrow centred at y 4 with height 8 covers rows 0..7, and its 18-pixel width starts at x
    // 1. That is the inclusive QRect corner pair (1, 0) to (18, 7) that mouse presses are tested
    // against.
    EXPECT_EQ(ArrowHitRect(top), QRect(QPoint(1, 0), QPoint(18, 7)));
}

// DragValue inverts the placement over the same 190-pixel travel but counts from 195 rather than
// 194. For example, y 100 gives (195 - 100) / 190 x 100 = 50, and y -52 gives 247 / 190 x 100 =
// 130.
TEST(ArrangeBarGeometry, MousePositionToValue)
{
    const ArrangeBarMetrics vert = Vertical200();
    ArrangeBarMetrics horz;
    const struct
    {
        ArrangeBarMetrics m;
        int x, y;
        double value;
    } cases[] = {
        {vert, 10, 195, 0},   {vert, 10, 5, 100},   {vert, 10, 100, 50},
        {vert, 10, -52, 130}, // beyond the end: clamped by SetValue, not here
        {horz, 5, 10, 0},     {horz, 195, 10, 100}, {horz, 100, 3, 50},
    };
    for (const auto& c : cases) {
        const auto v = DragValue(c.m, c.x, c.y);
        ASSERT_TRUE(v.has_value());
        EXPECT_NEAR(*v, c.value, 1e-9) << c.x << "," << c.y;
    }
    // A crawler as long as the bar: nothing to divide by.
    ArrangeBarMetrics jammed = horz;
    jammed.CrawlerThick = 200;
    EXPECT_FALSE(DragValue(jammed, 50, 10).has_value());
}

TEST(ArrangeBarGeometry, BarRectangleAndOffset)
{
    ArrangeBarMetrics horz;
    // A bar 10 thick in a 20-pixel panel is centred with (20 - 10) / 2 = 5 pixels on each side.
    EXPECT_EQ(BarOffsetFor(horz, 10), 5);
    // BarRect insets the panel by the offset on all four sides and keeps inclusive corners, so a
    // 200 x 20 panel gives (5, 5) to (194, 14). The vertical case swaps the axes.
    EXPECT_EQ(BarRect(horz, 5), QRect(QPoint(5, 5), QPoint(194, 14)));
    const ArrangeBarMetrics vert = Vertical200();
    EXPECT_EQ(BarRect(vert, 5), QRect(QPoint(5, 5), QPoint(14, 194)));
}

TEST(ArrangeBarGeometry, CrawlerShapesPointAcrossTheBar)
{
    // Arrow places made by hand with the sizes PlaceArrow gives, so MakeCrawler is checked on its
    // own. The vertical arrow spans x 1..19 (10 plus or minus 9) and y 96..104 (100 plus or minus
    // 4).
    const ArrowPlace vert{{10, 100}, 18, 8};
    const ArrowPlace horz{{100, 10}, 8, 18};
    // Triangles: the tip on the near side for up-or-left, on the far side otherwise.
    EXPECT_EQ(MakeCrawler(ctUpLeftTri, boVertical, vert, 5).Bodies[0],
              QPolygon(QList<QPoint>{{1, 100}, {19, 96}, {19, 104}}));
    EXPECT_EQ(MakeCrawler(ctDownRightTri, boVertical, vert, 5).Bodies[0],
              QPolygon(QList<QPoint>{{19, 100}, {1, 96}, {1, 104}}));
    EXPECT_EQ(MakeCrawler(ctUpLeftTri, boHorizontal, horz, 5).Bodies[0],
              QPolygon(QList<QPoint>{{100, 1}, {96, 19}, {104, 19}}));
    EXPECT_EQ(MakeCrawler(ctDownRightTri, boHorizontal, horz, 5).Bodies[0],
              QPolygon(QList<QPoint>{{100, 19}, {96, 1}, {104, 1}}));
    // Pentagons bevel towards the tip by HalfCrawler.
    EXPECT_EQ(MakeCrawler(ctUpLeftPent, boVertical, vert, 5).Bodies[0],
              QPolygon(QList<QPoint>{{1, 100}, {6, 96}, {19, 96}, {19, 104}, {6, 104}}));
    EXPECT_EQ(MakeCrawler(ctDownRightPent, boVertical, vert, 5).Bodies[0],
              QPolygon(QList<QPoint>{{19, 100}, {14, 96}, {1, 96}, {1, 104}, {14, 104}}));
    // The rectangle with its white upper-left edges; chevrons come in pairs.
    const CrawlerShape rect = MakeCrawler(ctRect, boVertical, vert, 5);
    // The rectangle body stops one pixel short of the outer edges (x 18, y 103). The highlight
    // runs up the left edge from y 104 and then along the top to x 19.
    EXPECT_EQ(rect.Bodies[0], QPolygon(QList<QPoint>{{1, 96}, {18, 96}, {18, 103}, {1, 103}}));
    EXPECT_EQ(rect.Highlights[0], QPolygon(QList<QPoint>{{1, 104}, {1, 96}, {19, 96}}));
    const CrawlerShape poly = MakeCrawler(ctPoly, boVertical, vert, 5);
    // Only the counts are checked for the chevron shape: two bodies with their two highlights and
    // one separating line.
    EXPECT_EQ(poly.Bodies.size(), 2u);
    EXPECT_EQ(poly.Lines.size(), 1u);
    EXPECT_EQ(poly.Highlights.size(), 2u);
}

// The arrow count is clamped to 0..16. Values are clamped into Min..Max on every set and again
// when a limit moves. Writes and reads for an index at or beyond ArrangeCount do nothing and read
// 0.
TEST(ArrangeBar, ValuesAreClampedAndCountLimited)
{
    TArrangeBar bar;
    bar.SetArrangeCount(40);
    EXPECT_EQ(bar.ArrangeCount(), 16);
    bar.SetArrangeCount(-2);
    EXPECT_EQ(bar.ArrangeCount(), 0);
    bar.SetValue(0, 50); // ignored: no arrows
    EXPECT_EQ(bar.GetValue(0), 0.0);

    bar.SetArrangeCount(3);
    bar.SetValue(1, 150);
    EXPECT_EQ(bar.GetValue(1), 100.0);
    bar.SetValue(2, 70);
    bar.SetValue(3, 70); // beyond ArrangeCount
    EXPECT_EQ(bar.GetValue(3), 0.0);
    // Lowering Max clamps every stored value above it, not only the one being set.
    bar.SetMax(60); // pulls the values down
    EXPECT_EQ(bar.GetValue(1), 60.0);
    EXPECT_EQ(bar.GetValue(2), 60.0);
    // Min is raised above the current Max here, and the value at 0 is expected to follow it to 65.
    bar.SetMin(65);
    EXPECT_EQ(bar.GetValue(0), 65.0);
}

TEST(ArrangeBar, OrientationTurnsThePanel)
{
    TArrangeBar bar;
    EXPECT_EQ(bar.size(), QSize(200, 20));
    EXPECT_EQ(bar.BarOffset(), 5);
    bar.SetBarOrientation(boVertical);
    EXPECT_EQ(bar.size(), QSize(20, 200));
    // A thinner bar in the same 20-pixel panel gives (20 - 6) / 2 = 7.
    bar.SetBarThick(6);
    EXPECT_EQ(bar.BarOffset(), 7);
}

TEST(ArrangeBar, DraggingAnArrowSetsItsValue)
{
    TArrangeBar bar;
    bar.SetBarOrientation(boVertical);
    bar.SetShowValueHint(true);
    Render(bar); // the arrows' rectangles come from painting
    std::vector<std::pair<int, double>> changes;
    // OnChange fires once for each drag step that moves a value. The press and the release add
    // nothing, so exactly two calls are expected below.
    bar.OnChange = [&](TArrangeBar* sender, int index, double value) {
        EXPECT_EQ(sender, &bar);
        changes.emplace_back(index, value);
    };
    // Arrow 0 at value 0 is centred at (10, 194).
    bar.MouseDown(Qt::LeftButton, 10, 194);
    // The press at the arrow's centre falls inside its painted rectangle, so arrow 0 becomes the
    // dragged one.
    EXPECT_EQ(bar.DragIndex(), 0);
    // With SetShowValueHint on, a hint window exists only while an arrow is being dragged, and it
    // shows the current value.
    ASSERT_NE(bar.HintWindow(), nullptr);
    bar.MouseMove(Qt::LeftButton, 10, 100);
    EXPECT_DOUBLE_EQ(bar.GetValue(0), 50);
    EXPECT_EQ(bar.HintWindow()->text(), QStringLiteral("50"));
    // A y of -40 maps to more than 100 through DragValue; SetValue then clamps it to the top of
    // the range.
    bar.MouseMove(Qt::LeftButton, 10, -40); // beyond the end of the bar
    EXPECT_EQ(bar.GetValue(0), 100.0);
    // Releasing ends the drag with index -1 and removes the hint window.
    bar.MouseUp(Qt::LeftButton, 10, -40);
    EXPECT_EQ(bar.DragIndex(), -1);
    EXPECT_EQ(bar.HintWindow(), nullptr);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(0, 100.0));

    // Moving without a dragged arrow changes nothing.
    bar.MouseMove(Qt::LeftButton, 10, 150);
    EXPECT_EQ(bar.GetValue(0), 100.0);
    // A press outside every arrow drags none.
    bar.MouseDown(Qt::LeftButton, 10, 150);
    EXPECT_EQ(bar.DragIndex(), -1);
}

// The crawler is as long as the bar, so every DragValue call is empty and the drag must leave the
// value untouched.
TEST(ArrangeBar, CrawlerAsLongAsTheBarKeepsTheValue)
{
    TArrangeBar bar;
    bar.SetValue(0, 30);
    bar.SetCrawlerThick(200);
    Render(bar);
    // With a 200-pixel crawler, the arrow's centre comes from the painted rectangle rather than
    // from the 190-pixel formula.
    bar.MouseDown(Qt::LeftButton, bar.ArrowRect(0).center().x(), 10);
    ASSERT_EQ(bar.DragIndex(), 0);
    bar.MouseMove(Qt::LeftButton, 150, 10);
    EXPECT_EQ(bar.GetValue(0), 30.0);
    bar.MouseUp(Qt::LeftButton, 150, 10);
}

TEST(ArrangeBar, PaintsTheArrowOnTheBar)
{
    TArrangeBar bar;
    // On the default horizontal bar, 50 maps to x = 5 + 190 / 2 = 100. The checks then sample the
    // arrow face, the bar, the bar's edge and the arrow's bevelled outline around it.
    bar.SetValue(0, 50); // centre x = 100
    const QImage image = Render(bar);
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(100, 10)), 0xC0C0C0u); // the arrow's face
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(60, 10)), 0xE0E0E0u);  // the bar
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(60, 5)), 0x808080u);   // the bar's edge
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(103, 10)), 0x000000u); // the arrow's outline
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(96, 10)), 0xFFFFFFu);  // its white left edge
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(100, 1)), 0xFFFFFFu);  // and upper edge
    EXPECT_EQ(utils::ColorToNumber(image.pixelColor(100, 18)), 0x000000u); // the lower outline
}

namespace {

// A graph 300 x 200 at (10, 10) over 0..100 with alarm and warning limits.
struct GraphWithBar
{
    // The host owns both widgets through Qt parenting, so graph and bar are destroyed with it
    // unless a test deletes one earlier.
    QWidget host;
    TCustomGraph* graph;
    TGraphArrange* bar;

    // The graph gets edge limits 10 and 90 and norm limits 30 and 70. SetGraph is called last so
    // the bar reads limits that are already set.
    GraphWithBar()
    {
        host.resize(500, 300);
        graph = new TCustomGraph(&host);
        graph->SetBounds(10, 10, 300, 200);
        graph->SetParmArg(0, 100, 1);
        graph->SetMaxFunc(200);
        graph->SetMaxEdgeValue(90);
        graph->SetMinEdgeValue(10);
        graph->SetMaxNormValue(70);
        graph->SetMinNormValue(30);
        bar = new TGraphArrange(&host);
        bar->SetGraph(graph);
    }
};

} // namespace

TEST(GraphArrange, StandsBesideTheGraphAndTakesItsLimits)
{
    GraphWithBar g;
    const GraphView view = g.graph->View();
    // The bar stands 2 pixels right of the graph's right edge: 10 + 300 + 2.
    EXPECT_EQ(g.bar->x(), 10 + 300 + 2);
    // The bar is raised by its 5-pixel bar offset, so the bar itself starts level with the graph's
    // frame margin.
    EXPECT_EQ(g.bar->y(), 10 + g.graph->FrameMargin() - 5);
    EXPECT_DOUBLE_EQ(g.bar->Min(), g.graph->ScrollPosToFunc());
    // The bar spans the function range visible in the plot. Min is the value at the scroll
    // position, and Max adds the plot height (client height less the argument band and frame
    // margin) converted to value units by CalibrY.
    EXPECT_DOUBLE_EQ(g.bar->Max(), g.bar->Min() + (g.graph->ClientHeight() - view.ArgBand -
                                                   g.graph->FrameMargin()) *
                                                      g.graph->CalibrY());
    EXPECT_EQ(g.bar->ArrangeCount(), 4);
    EXPECT_EQ(g.bar->BarOrientation(), boVertical);
    // The four arrows are, in order, the upper edge, lower edge, upper norm and lower norm limits.
    // Each is clamped to the visible range, because a limit may lie outside it.
    const double expected[] = {90, 10, 70, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.bar->GetValue(i), std::clamp(expected[i], g.bar->Min(), g.bar->Max())) << i;
}

TEST(GraphArrange, DraggingAnArrowMovesTheGraphsLimit)
{
    GraphWithBar g;
    // Arrow rectangles exist only after painting, so the whole host is rendered before the press.
    Render(g.host);
    const QRect arrow = g.bar->ArrowRect(2);
    ASSERT_FALSE(arrow.isEmpty());
    g.bar->MouseDown(Qt::LeftButton, arrow.center().x(), arrow.center().y());
    ASSERT_EQ(g.bar->DragIndex(), 2);
    // On a vertical bar, moving 20 pixels up raises the value. The graph's upper norm limit must
    // follow the arrow at once, during the drag and not only on release.
    g.bar->MouseMove(Qt::LeftButton, arrow.center().x(), arrow.center().y() - 20);
    EXPECT_DOUBLE_EQ(g.graph->MaxNormValue(), g.bar->GetValue(2));
    EXPECT_GT(g.graph->MaxNormValue(), 70);
    g.bar->MouseUp(Qt::LeftButton, 0, 0);
}

TEST(GraphArrange, FollowsScrollingAndGivesTheHandlerBack)
{
    GraphWithBar g;
    const double before = g.bar->Min();
    int pos = 0;
    // The bar installs its own vertical scroll handler on the graph. Tracking to position 0, the
    // top of the scroll bar, must scroll the graph and also move the bar's Min to the new view
    // bottom.
    g.graph->VertScrollHandler()(g.graph->VertScrollBar(), scTrack, pos);
    EXPECT_EQ(g.graph->VertScrollBar()->value(), 0);
    EXPECT_GT(g.bar->Min(), before); // the view scrolled up to the top
    EXPECT_DOUBLE_EQ(g.bar->Min(), g.graph->ScrollPosToFunc());

    // When the bar goes, the graph scrolls through its own handler again.
    delete g.bar;
    int scrolled = 0;
    // After the bar is deleted, the graph's handler must again be the plain ScrollDraw, which
    // reports through OnFuncScroll. One call is expected from one tracking step.
    g.graph->OnFuncScroll = [&](TCustomGraph*, double) { ++scrolled; };
    pos = g.graph->VertScrollBar()->maximum();
    g.graph->VertScrollHandler()(g.graph->VertScrollBar(), scTrack, pos); // plain ScrollDraw
    EXPECT_EQ(scrolled, 1);
}

TEST(GraphArrange, ForgetsAGraphDestroyedFirst)
{
    GraphWithBar g;
    // Destroying the graph first must clear the bar's pointer. Otherwise Conform and painting
    // would reach a deleted graph.
    delete g.graph;
    EXPECT_EQ(g.bar->Graph(), nullptr);
    g.bar->Conform(); // no graph: only repaints
    Render(g.host);
}
