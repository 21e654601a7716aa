/*
 * Tests of TCustomGraph as a whole: drawing its curve into the shared bitmap, limit lines and
 * value colours, gaps, refused settings, grouping of child graphs under a parent, the marker
 * read-out under the mouse, and scrolling. PlainGraph builds a frameless 200 x 150 plot at one
 * argument and one value unit per pixel, so expected pixels can be worked out by hand. Tests read
 * colours back with Pixel from GraphBitmap, which children share with their parent. Graphs are
 * grouped with SetParentGraph, and the tests rely on pointers being cleared when either side of a
 * group is destroyed.
 */
#include "components/display/CustomGraph.h"
#include "utils/gui/ColorNumber.h"

#include "utils/ui/DialogMode.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

using namespace display;

namespace {

// The colour constants go through utils::ColorFromNumber in Color, so the same number format
// serves setters and pixel checks.
constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x00FF00;
constexpr int kBlue = 0xFF0000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kMagenta = 0xFF00FF;

// A 200 x 150 plot without frame and bars, arguments 0..199 one per pixel, one value
// unit per pixel: the plot bottom is row 149.
void PlainGraph(TCustomGraph& g, TFuncDefiner definer = nullptr)
{
    // Without bevel and scroll bars the drawing rectangle fills the widget, apart from the bottom
    // row, which leaves plot rows 0..148.
    g.SetBevel(gbNone);
    g.SetArgScroll(false);
    g.SetFuncScroll(false);
    g.SetBounds(0, 0, 200, 150);
    g.SetParmArg(0, 199, 1);
    g.SetBackColor(kWhite);
    g.SetDrawColor(kRed);
    // Approximation joins neighbouring points into a line, so the curve is continuous between the
    // sampled arguments.
    g.SetApproximate(true);
    if (definer)
        g.SetFuncDefiner(std::move(definer));
}

QColor Pixel(TCustomGraph& g, int x, int y)
{
    return QColor(g.GraphBitmap().pixel(x, y));
}

QColor Color(int bbggrr)
{
    return utils::ColorFromNumber(bbggrr);
}

// Used as the function definer: each argument maps to half its value, so argument 199 gives 99.5.
void Half(double a, double* f)
{
    *f = a / 2;
}

TEST(CustomGraphTest, CurvePassesThroughThePixelsOfItsPoints)
{
    TCustomGraph g;
    PlainGraph(g, Half);
    g.Paint();
    EXPECT_EQ(g.DrawingRect(), (GraphRect{0, 0, 200, 149}));
    for (int a = 1; a < 200; a += 7) {
        // Half-integer values round away from zero. At a = 15 the value 7.5 becomes 8, placing the
        // point at row 141.
        const int y = g.FuncToY(a / 2.0);
        EXPECT_EQ(y, 149 - (a + 1) / 2) << a; // halves round away from zero
        EXPECT_EQ(g.FuncPointToXY(a), QPoint(a, y));
        EXPECT_EQ(Pixel(g, a, y), Color(kRed)) << a;
        EXPECT_EQ(Pixel(g, a, y - 3), Color(kWhite)) << a;
    }
}

// Limit lines use the warn colour at the norm limits and the alarm colour at the edge limits. The
// curve segments take the same colours by where their values fall: 50 inside the norm, 65 between
// norm and edge, 95 beyond the edge.
TEST(CustomGraphTest, LimitLinesAndValueColours)
{
    TCustomGraph g;
    PlainGraph(g, Half);
    g.SetDrawWarnColor(kGreen);
    g.SetDrawAlarmColor(kBlue);
    g.SetMinNormValue(20);
    g.SetMaxNormValue(60);
    g.SetMinEdgeValue(10);
    g.SetMaxEdgeValue(90);
    g.SetShowLimitLines(true);
    g.Paint();
    EXPECT_EQ(Pixel(g, 150, 149 - 20), Color(kGreen));
    EXPECT_EQ(Pixel(g, 150, 149 - 60), Color(kGreen));
    EXPECT_EQ(Pixel(g, 150, 149 - 10), Color(kBlue));
    EXPECT_EQ(Pixel(g, 10, 149 - 90), Color(kBlue));
    EXPECT_EQ(Pixel(g, 100, g.FuncToY(50)), Color(kRed));   // inside the norm
    EXPECT_EQ(Pixel(g, 130, g.FuncToY(65)), Color(kGreen)); // above the norm
    EXPECT_EQ(Pixel(g, 190, g.FuncToY(95)), Color(kBlue));  // above the edge

    // The pixel is read straight after the setter, with no new Paint call, so turning value
    // checking off must redraw the curve in the plain draw colour.
    g.SetCheckValue(false);
    EXPECT_EQ(Pixel(g, 190, g.FuncToY(95)), Color(kRed));
}

TEST(CustomGraphTest, GapBreaksTheLineAndTheNextPointStandsAlone)
{
    TCustomGraph g;
    // kGraphNoValue marks arguments 100..104 as undefined. The line must stop before them, and the
    // point at 105 must still be drawn, with no neighbour to join.
    PlainGraph(g, [](double a, double* f) { *f = (a >= 100 && a <= 104) ? kGraphNoValue : 40; });
    g.Paint();
    const int y = g.FuncToY(40);
    EXPECT_EQ(Pixel(g, 99, y), Color(kRed));
    for (int x = 100; x <= 104; ++x)
        EXPECT_EQ(Pixel(g, x, y), Color(kWhite)) << x;
    EXPECT_EQ(Pixel(g, 105, y), Color(kRed));
    bool defined = true;
    // The undefined state is reported through the out flag. It starts as true so that the call has
    // to clear it.
    g.XToFuncPoint(102, &defined);
    EXPECT_FALSE(defined);
}

TEST(CustomGraphTest, BadArgumentSettingsAreRefused)
{
    TCustomGraph g;
    PlainGraph(g);
    for (double bad : {0.0, -2.0, std::nan("")}) {
        g.SetStep(bad);
        g.SetCalibrX(bad);
        g.SetCalibrY(bad);
    }
    // A maximum below the minimum is refused as a whole, so the range stays 0..199.
    g.SetParmArg(10, 5, 1); // range below zero
    EXPECT_EQ(g.Step(), 1);
    EXPECT_EQ(g.CalibrX(), 1);
    EXPECT_EQ(g.CalibrY(), 1);
    EXPECT_EQ(g.GetMinArg(), 0);
    EXPECT_EQ(g.GetMaxArg(), 199);
}

TEST(CustomGraphTest, LockedArgumentRefusesWithAMessage)
{
    QStringList messages;
    // The message sink takes the refusal text instead of a dialog. It is reset before the checks
    // so that a failed check cannot leave it installed for later tests.
    utils::SetNonInteractiveSink([&](const QString& text) { messages << text; });
    TCustomGraph g;
    PlainGraph(g);
    g.SetArgLocked(true);
    g.SetStep(5);
    utils::SetNonInteractiveSink(nullptr);
    EXPECT_EQ(g.Step(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Изменить параметры аргумента")));
}

TEST(CustomGraphTest, HidingTheArgumentBarOnTheGroupGrowsEveryClientHeight)
{
    TCustomGraph top;
    TCustomGraph child;
    top.SetBounds(0, 0, 300, 200);
    child.SetParentGraph(&top);
    const int before = top.ClientHeight();
    top.SetArgScroll(false);
    // The argument scroll bar takes 16 pixels. Switching it off on the parent applies to every
    // graph in the group, and each one's client height grows by that amount.
    EXPECT_EQ(top.ClientHeight(), before + 16);
    EXPECT_EQ(child.ClientHeight(), before + 16);
    EXPECT_FALSE(child.ArgScroll());
}

TEST(CustomGraphTest, SeventeenthChildIsRefusedBeforeLeavingItsGroup)
{
    TCustomGraph top;
    std::vector<std::unique_ptr<TCustomGraph>> children;
    for (int i = 0; i < kMaxChildGraphs; ++i) {
        children.push_back(std::make_unique<TCustomGraph>());
        children.back()->SetParentGraph(&top);
    }
    ASSERT_EQ(top.ChildCount(), kMaxChildGraphs);

    TCustomGraph other;
    TCustomGraph grouped;
    grouped.SetParentGraph(&other);
    // The parent is already full. The graph must be refused before it leaves its old group, so it
    // stays a child of other.
    grouped.SetParentGraph(&top);
    EXPECT_EQ(grouped.ParentGraph(), &other);
    EXPECT_EQ(other.ChildCount(), 1);

    TCustomGraph lone;
    lone.SetParentGraph(&top);
    // A refused graph with no group stays its own parent and keeps a bitmap of its own.
    EXPECT_EQ(lone.ParentGraph(), &lone);
    EXPECT_FALSE(lone.GraphBitmap().isNull());
    EXPECT_EQ(top.ChildCount(), kMaxChildGraphs);
}

TEST(CustomGraphTest, NoGraphKeepsAPointerToAGraphThatIsGone)
{
    auto child = std::make_unique<TCustomGraph>();
    auto second = std::make_unique<TCustomGraph>();
    {
        TCustomGraph top;
        top.SetBounds(0, 0, 240, 120);
        child->SetParentGraph(&top);
        second->SetParentGraph(&top);
        // A child draws into its parent's bitmap instead of owning one.
        EXPECT_EQ(&child->GraphBitmap(), &top.GraphBitmap());
        second.reset(); // a child that goes leaves the list
        EXPECT_EQ(top.ChildCount(), 1);
        EXPECT_EQ(top.ChildGraph(0), child.get());
    }
    // The parent went first: the child is a graph of its own with its own bitmap.
    EXPECT_EQ(child->ParentGraph(), child.get());
    // When the parent is destroyed first, the child takes its own bitmap at the parent's last
    // size, so Paint afterwards touches no freed memory.
    EXPECT_EQ(child->GraphBitmap().size(), QSize(240, 120));
    child->Paint();
}

TEST(CustomGraphTest, ChildOutsideTheRangeWidensTheGroupTotals)
{
    TCustomGraph top;
    // Half over 0..199 gives a top range of 0..99.5.
    PlainGraph(top, Half); // 0 .. 99.5
    TCustomGraph child;
    child.SetParmArg(0, 199, 1);
    child.SetFuncDefiner([](double, double* f) { *f = 250; });
    child.SetMinFunc(-30);
    child.SetParentGraph(&top);
    // Group totals take the widest values across the parent and all its children. Leaving the
    // group with a null parent drops the child's 250 and -30 again.
    EXPECT_EQ(top.TotalMaxFunc(), 250);
    EXPECT_EQ(top.TotalMinFunc(), -30);
    child.SetParentGraph(nullptr);
    EXPECT_EQ(top.TotalMaxFunc(), 99.5);
    EXPECT_EQ(top.TotalMinFunc(), 0);
}

TEST(CustomGraphTest, MarkerReadsTheValueUnderTheMouse)
{
    double arg = 0, func = 0;
    int lx = 0, ly = 0;
    TCustomGraph g;
    PlainGraph(g, Half);
    g.SetMarkerColor(kMagenta);
    g.SetShowPlace(true);
    // The handler gets the argument and value under the mouse and may move the read-out through
    // its x and y references. Here it only records them.
    g.OnLocation = [&](TCustomGraph*, double a, double f, int& x, int& y) {
        arg = a;
        func = f;
        lx = x;
        ly = y;
    };
    g.MouseDown(Qt::LeftButton, {}, 20, 50);
    EXPECT_TRUE(g.MarkerShown());
    EXPECT_EQ(arg, 20);
    EXPECT_EQ(func, 10);
    // The read-out is placed 2 pixels right of the mouse, so 20 + 2 = 22.
    EXPECT_EQ(lx, 22);
    EXPECT_EQ(ly, 36);
    // The marker draws a vertical line at the mouse argument and a horizontal line at the curve's
    // value, 20 / 2 = 10.
    EXPECT_EQ(Pixel(g, 20, 5), Color(kMagenta));
    EXPECT_EQ(Pixel(g, 5, g.FuncToY(10)), Color(kMagenta));

    // The read-out would run past the client edge, so it flips to the left. It then ends 2 pixels
    // before the mouse, at a distance set by the width of its whole formatted text.
    g.MouseDown(Qt::LeftButton, {}, 190, 50); // near the right edge: read-out on the left
    EXPECT_EQ(lx, 190 - 2 -
                      MarkerLabelWidth(QStringLiteral("(") + g.ArgAxis()->Label(190) +
                                       QStringLiteral("   :  ") + g.FuncAxis()->Label(95) +
                                       QStringLiteral(" )")));

    // Without a stored marker, releasing the button hides the marker and restores the pixels under
    // it.
    g.MouseUp(Qt::LeftButton, {}, 190, 50);
    EXPECT_FALSE(g.MarkerShown());
    EXPECT_NE(Pixel(g, 190, 5), Color(kMagenta));
}

TEST(CustomGraphTest, ReadoutFlipsByTheWidthOfItsLabel)
{
    TCustomGraph g;
    PlainGraph(g); // no values: the read-out says so
    // A huge scale font must not change where the read-out goes.
    QFont big = g.ArgAxis()->FontScale()->Font();
    big.setPixelSize(60);
    g.ArgAxis()->FontScale()->SetFont(big);
    g.ArgAxis()->SetShowScale(true);
    g.ArgAxis()->SetVisible(true);
    // With no function definer the read-out shows the undefined-value text. Its width comes only
    // from MarkerLabelWidth, so the large scale font set above must not affect it.
    const int w = MarkerLabelWidth(QStringLiteral("Неопределена"));
    const int width = g.ClientWidth();
    int lx = 0;
    g.OnLocation = [&](TCustomGraph*, double, double, int& x, int&) { lx = x; };
    g.SetShowPlace(true);
    // At lastRight the label fits exactly and stays on the right; one pixel further it must flip
    // left by 2 plus its width.
    const int lastRight = width - 2 - w; // the label ends exactly at the client edge
    g.MouseDown(Qt::LeftButton, {}, lastRight, 60);
    EXPECT_EQ(lx, lastRight + 2);
    g.MouseDown(Qt::LeftButton, {}, lastRight + 1, 60);
    EXPECT_EQ(lx, lastRight + 1 - 2 - w);
}

TEST(CustomGraphTest, ReadoutsOfOverlaidGraphsStackDownwards)
{
    std::vector<std::pair<TCustomGraph*, int>> rows; // outlives the graphs that fill it
    TCustomGraph top;
    TCustomGraph first;
    TCustomGraph second;
    first.SetParentGraph(&top);
    second.SetParentGraph(&top);
    for (TCustomGraph* g : {&top, &first, &second}) {
        g->SetShowPlace(true);
        // The rows vector is declared before the graphs so it is still alive when they are
        // destroyed.
        g->OnLocation = [&rows](TCustomGraph* s, double, double, int&, int& y) {
            rows.emplace_back(s, y);
        };
    }
    // One press on the parent also reaches both children, in group order. The parent's read-out
    // sits at 86; the children's follow at 104 and 122, 18 pixels apart.
    top.MouseDown(Qt::LeftButton, {}, 50, 100);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::make_pair(&top, 86));
    EXPECT_EQ(rows[1], std::make_pair(&first, 104));
    EXPECT_EQ(rows[2], std::make_pair(&second, 122));
}

TEST(CustomGraphTest, ClickWithoutShowPlaceStillReachesHandlersAndChildren)
{
    int downs = 0;
    TCustomGraph top;
    TCustomGraph child;
    child.SetParentGraph(&top);
    top.OnMouseDown = [&](TCustomGraph*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        ++downs;
    };
    child.OnMouseDown = top.OnMouseDown;
    top.MouseDown(Qt::LeftButton, {}, 10, 10);
    // Without ShowPlace no marker appears, but the mouse handlers of the parent and of the child
    // are each called once.
    EXPECT_EQ(downs, 2);
    EXPECT_FALSE(top.MarkerShown());
}

TEST(CustomGraphTest, StoredMarkerStaysUntilSwitchedOff)
{
    TCustomGraph g;
    PlainGraph(g);
    g.SetShowPlace(true);
    g.SetStoredMarker(true);
    g.MouseDown(Qt::LeftButton, {}, 30, 30);
    g.MouseUp(Qt::LeftButton, {}, 30, 30);
    // A stored marker survives the button release and goes only when the setting is turned off.
    EXPECT_TRUE(g.MarkerShown());
    g.SetStoredMarker(false);
    EXPECT_FALSE(g.MarkerShown());
}

TEST(CustomGraphTest, ScrollingMovesTheGroupAndReportsTheViewEdges)
{
    std::vector<std::pair<TCustomGraph*, double>> events;
    TCustomGraph top;
    TCustomGraph child;
    PlainGraph(top);
    top.SetParmArg(0, 1000, 1);
    child.SetParmArg(0, 1000, 1);
    child.SetParentGraph(&top);
    top.OnArgScroll = [&](TCustomGraph* s, double v) { events.emplace_back(s, v); };
    child.OnArgScroll = top.OnArgScroll;

    // Scrolling the parent scrolls the child too. Both OnArgScroll handlers fire, and the child
    // reports before the parent.
    top.SetScrollArg(400);
    EXPECT_EQ(top.ScrollPosToArg(), 400);
    EXPECT_EQ(child.ScrollPosToArg(), 400);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_pair(&top, 400.0));

    // The view is clamped so its right edge stays at the argument maximum: 1000 minus the visible
    // range.
    top.SetScrollArg(5000); // beyond the end: the view stops at its right end
    EXPECT_EQ(top.ScrollPosToArg(), 1000 - top.GetArgViewRange());

    events.clear();
    int pos = 3;
    // The end-of-scroll code only ends a drag and must report no scroll events.
    top.ScrollDraw(top.HorzScrollBar(), scEndScroll, pos);
    EXPECT_TRUE(events.empty());
}

TEST(CustomGraphTest, DraggingTheBarGoesThroughTheHandler)
{
    TCustomGraph g;
    PlainGraph(g);
    g.SetParmArg(0, 1000, 1);
    g.SetArgScroll(true);
    int calls = 0;
    // The replacement handler wraps the installed one. Calling inner afterwards keeps the default
    // scrolling, and the counter proves that scroll bar actions are routed through whatever
    // handler is set.
    const TScrollHandler inner = g.HorzScrollHandler();
    g.SetHorzScrollHandler([&](QScrollBar* s, TScrollCode c, int& p) {
        ++calls;
        inner(s, c, p);
    });
    // A page step from the scroll bar itself moves it to one page and scrolls the view right by
    // the matching argument.
    g.HorzScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g.HorzScrollBar()->value(), g.HorzScrollBar()->pageStep());
    EXPECT_GT(g.ScrollPosToArg(), 0);
}

TEST(CustomGraphTest, VerticalScrollWithoutSpanStaysAtTheBottom)
{
    TCustomGraph g;
    PlainGraph(g);
    g.SetFuncScroll(true);
    // With no span between the base value and MaxFunc there is nothing to scroll. The bar stays at
    // its maximum, which is the bottom, and the view stays at 0.
    g.SetScrollFunc(50); // MaxFunc equals BaseValue
    EXPECT_EQ(g.VertScrollBar()->value(), g.VertScrollBar()->maximum());
    EXPECT_EQ(g.ScrollPosToFunc(), 0);
}

} // namespace

namespace {

// Whether a column of the argument band between rows top and bottom holds label ink.
bool InkInColumn(TCustomGraph& g, int x, int top, int bottom)
{
    // A grey level below 110 counts as label ink, so light grid and background pixels are ignored.
    for (int y = top; y < bottom; ++y)
        if (qGray(g.GraphBitmap().pixel(x, y)) < 110)
            return true;
    return false;
}

TEST(CustomGraphTest, ArgumentLabelsAreWholeOrLeftOut)
{
    QWidget parent;
    TCustomGraph g(&parent);
    PlainGraph(g);
    g.SetParmArg(0, 199, 1);
    // With step 49 the marks fall at 0, 49, 98, 147 and 196. The last is only 3 pixels from the
    // plot's right edge, so its label cannot fit.
    g.ArgAxis()->SetStep(49); // marks at x = 0, 49, 98, 147, 196: the last one 3 pixels
                              // from the plot's right edge, too close for its label
    g.ArgAxis()->SetScaleDensity(sdEachLine);
    g.ArgAxis()->SetShowScale(true);
    g.ArgAxis()->SetVisible(true);
    parent.show();
    g.Paint();
    const GraphRect plot = g.DrawingRect();
    // Label ink is searched only below the plot, in the argument band.
    const int top = plot.Bottom + 1;
    // The label of 147 is drawn about its mark ...
    bool drawn = false;
    // Columns 140..154 around mark 147 must hold some ink, which shows labels are drawn at all.
    // The checks on the last columns then show that the 196 label is left out rather than clipped.
    for (int x = 140; x < 155; ++x)
        drawn = drawn || InkInColumn(g, x, top, g.height());
    EXPECT_TRUE(drawn);
    // ... the one of 196 is not cut at the edge: nothing reaches the last columns.
    for (int x = plot.Right - 2; x < g.width(); ++x)
        EXPECT_FALSE(InkInColumn(g, x, top, g.height())) << x;
}

} // namespace
