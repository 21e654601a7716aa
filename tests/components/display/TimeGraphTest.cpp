/*
 * Time graphs are tested against a manual clock that SetUp installs as the default clock and
 * TearDown removes. A tick advances that clock and then calls OnTick directly instead of waiting
 * on a real timer. When ticked, a graph samples its func definer into a history of bounded depth,
 * and the tests read that history, the argument and function ranges, the timer, the scroll bar and
 * rendered pixels. THistoryGraph rebuilds its own history from an external TGraphHistory and then
 * keeps sampling, and a static function graph is checked for its range.
 */
#include "components/display/TimeGraph.h"
#include "components/display/HistoryGraph.h"
#include "platform/DateTime.h"
#include "utils/ui/MsgDlg.h"

#include "DisplayTestSupport.h"
#include "support/DialogCapture.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

using namespace display;

namespace {

class TimeGraphTest : public ::testing::Test
{
protected:
    // Every graph here reads time from this clock. TearDown resets the default before the
    // fixture's clock member is destroyed.
    void SetUp() override { platform::SetDefaultClock(&clock); }
    void TearDown() override { platform::SetDefaultClock(nullptr); }

    // One timer tick after ms milliseconds.
    void Tick(TCustomTimeGraph& graph, qint64 ms = 1000)
    {
        // The clock moves before OnTick runs, so the new sample sees the later time; the graph's
        // own timer is passed as the sender.
        clock.advanceMs(ms);
        graph.OnTick(graph.Timer());
    }

    // With the value equal to the argument, a sample's value tells its time, so values can be
    // checked against arguments, as with GetFunctionValue(30.5) = 30.5.
    static void ValueIsArgument(TCustomGraph& graph)
    {
        graph.SetFuncDefiner([](double arg, double* f) { *f = arg; });
    }

    // Clock values are in days: an hour is 1.0 / 24, and multiplying by 86400 gives seconds.
    platform::ManualClock clock{platform::EncodeDate(2024, 10, 27) +
                                platform::EncodeTime(2, 59, 30, 0)};
};

// A 60-second window at the default 1-second step holds 60 / 1 + 1 = 61 samples, both ends
// included. Start samples at argument 0, and 60 ticks fill the window to argument 60. The 61st
// tick drops the oldest sample, so the window becomes 1..61.
TEST_F(TimeGraphTest, WindowFillsThenSlidesByOneSample)
{
    TTimeGraph graph;
    ValueIsArgument(graph);
    graph.SetTimeRange(60);
    EXPECT_EQ(graph.History()->MaxDepth(), 61);
    EXPECT_EQ(graph.Timer()->interval(), 1000);

    graph.Start();
    EXPECT_TRUE(graph.Active());
    EXPECT_TRUE(graph.Timer()->isActive());
    ASSERT_EQ(graph.History()->Count(), 1);
    EXPECT_DOUBLE_EQ(graph.History()->FirstArg(), 0);

    for (int i = 1; i <= 60; ++i) {
        // In the default argument mode, the clock moving back an hour does not disturb the
        // arguments: after 60 ticks the last one is still 60.
        if (i == 30)
            clock.set(clock.now() - 1.0 / 24); // the clock goes back an hour mid-run
        Tick(graph);
    }
    EXPECT_EQ(graph.History()->Count(), 61);
    EXPECT_DOUBLE_EQ(graph.History()->LastArg(), 60);
    EXPECT_DOUBLE_EQ(graph.GetMinArg(), 0);
    EXPECT_DOUBLE_EQ(graph.GetMaxArg(), 60);

    Tick(graph);
    EXPECT_EQ(graph.History()->Count(), 61);
    EXPECT_DOUBLE_EQ(graph.History()->FirstArg(), 1);
    EXPECT_DOUBLE_EQ(graph.History()->LastArg(), 61);
    EXPECT_DOUBLE_EQ(graph.GetMinArg(), 1);
    EXPECT_DOUBLE_EQ(graph.GetMaxArg(), 61);
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 61);
    // 30.5 lies between the samples at 30 and 31, and the value read there is interpolated between
    // them.
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(30.5), 30.5);
}

// taCurrentTime sets the axis scale to 86400 and a time format, and the start argument is the
// clock reading in seconds. Arguments then advance with the ticks, not with jumps in the clock.
// After an hour back and two hours on, three one-second ticks leave the last argument at start +
// 3, and every argument is larger than the one before it. taProcTime restores scale 1 and a fixed
// format with 2 digits.
TEST_F(TimeGraphTest, ClockTimeArgumentStartsAtTheClockAndIgnoresClockChanges)
{
    TTimeGraph graph;
    ValueIsArgument(graph);
    graph.SetArgument(taCurrentTime);
    EXPECT_DOUBLE_EQ(graph.ArgAxis()->CalibrScale(), 86400);
    EXPECT_EQ(graph.ArgAxis()->FontScale()->Format(), efTime);

    const double start = clock.now() * 86400;
    graph.Start();
    EXPECT_DOUBLE_EQ(graph.StartArg(), start);
    EXPECT_DOUBLE_EQ(graph.GetMinArg(), start);
    EXPECT_DOUBLE_EQ(graph.History()->FirstArg(), start);

    Tick(graph);
    clock.set(clock.now() - 1.0 / 24); // daylight saving ends: an hour back
    Tick(graph);
    clock.set(clock.now() + 2.0 / 24); // the operator sets it two hours on
    Tick(graph);
    EXPECT_NEAR(graph.History()->LastArg(), start + 3, 1e-6);
    for (int i = 0; i + 1 < graph.History()->Count(); ++i)
        EXPECT_LT(graph.History()->GetFuncPoint(i).Arg, graph.History()->GetFuncPoint(i + 1).Arg);

    graph.SetArgument(taProcTime);
    EXPECT_DOUBLE_EQ(graph.ArgAxis()->CalibrScale(), 1);
    EXPECT_EQ(graph.ArgAxis()->FontScale()->Format(), efFixed);
    EXPECT_EQ(graph.ArgAxis()->FontScale()->Digits(), 2);
}

// Two ticks put the last argument at 2. After a stop and a minute's pause, restarting samples
// again at 2 rather than 62, and the next tick gives 3, so the curve shows no jump for the pause.
TEST_F(TimeGraphTest, PauseLeavesNoStep)
{
    TTimeGraph graph;
    ValueIsArgument(graph);
    graph.Start();
    Tick(graph);
    Tick(graph);
    graph.Stop();
    clock.advanceMs(60000);
    graph.SetActive(true);
    EXPECT_DOUBLE_EQ(graph.History()->LastArg(), 2); // restart sample at the old time
    Tick(graph);
    EXPECT_DOUBLE_EQ(graph.History()->LastArg(), 3);
}

// While the graph is active, SetStep and SetTimeRange each raise one error message and change
// nothing. After Stop, zero, negative and NaN values leave range 60, step 1, depth 61 and interval
// 1000 ms as they were. A huge range caps the depth at kMaxTimeGraphDepth, and a step of 1e-6
// seconds still gives a 1 ms timer interval.
TEST_F(TimeGraphTest, ArgumentSettingsLockedWhileSamplingAndBadOnesRefused)
{
    TTimeGraph graph;
    graph.SetTimeRange(60);
    graph.Start();
    {
        // DialogCapture collects the message dialogs raised in its scope, so their kind and text
        // can be checked.
        testsupport::DialogCapture dialogs;
        graph.SetStep(2);
        graph.SetTimeRange(120);
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[0].kind, utils::mtError);
        EXPECT_TRUE(dialogs.messages[0].text.contains(
            QStringLiteral("Изменить параметры аргумента сейчас невозможно !")));
    }
    EXPECT_DOUBLE_EQ(graph.Step(), 1);
    EXPECT_DOUBLE_EQ(graph.GetTimeRange(), 60);
    graph.Stop();

    for (double bad : {0.0, -5.0, std::nan("")}) {
        graph.SetTimeRange(bad);
        graph.SetStep(bad);
    }
    EXPECT_DOUBLE_EQ(graph.GetTimeRange(), 60);
    EXPECT_DOUBLE_EQ(graph.Step(), 1);
    EXPECT_EQ(graph.History()->MaxDepth(), 61);
    EXPECT_EQ(graph.Timer()->interval(), 1000);

    // A window far wider than any history: the depth is capped.
    graph.SetTimeRange(1e12);
    EXPECT_EQ(graph.History()->MaxDepth(), kMaxTimeGraphDepth);
    graph.SetStep(1e-6);
    EXPECT_EQ(graph.Timer()->interval(), 1);
}

// The samples are 5, 8, none and 6 at arguments 0 to 3. The missing one is left out of the range,
// which stays 5..8. At 1.5, between 8 and the gap, the graph reads kGraphNoValue, while 0.5,
// halfway from 5 to 8, reads 6.5.
TEST_F(TimeGraphTest, MissingValueIsAGapAndKeepsTheRange)
{
    TTimeGraph graph;
    double next = 5;
    graph.SetFuncDefiner([&](double, double* f) { *f = next; });
    graph.Start();
    next = 8;
    Tick(graph);
    next = kGraphNoValue;
    Tick(graph);
    next = 6;
    Tick(graph);
    EXPECT_DOUBLE_EQ(graph.GetMinFunc(), 5);
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 8);
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(1.5), kGraphNoValue);
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(0.5), 6.5);
}

// Without a func definer, neither Start nor a tick adds a sample.
TEST_F(TimeGraphTest, WithoutValueSourceTicksSampleNothing)
{
    TTimeGraph graph;
    graph.Start();
    Tick(graph);
    EXPECT_EQ(graph.History()->Count(), 0);
}

// The 1000-second window is wider than the view, and after each tick the newest point's x stays
// within the client width less the 20-pixel margin. While the left button is held, the scroll
// position is frozen, so after 30 more ticks the newest point passes that limit. A nonzero scroll
// bar value shows the view had already scrolled.
TEST_F(TimeGraphTest, AutoScrollKeepsTheNewestPointInViewUnlessTheMouseIsHeld)
{
    TTimeGraph graph;
    ValueIsArgument(graph);
    graph.SetAutoScroll(true);
    graph.SetAutoScrollMargin(20);
    graph.SetTimeRange(1000); // wider than the view: the scroll bar moves it
    graph.Start();
    const int limit = graph.ClientWidth() - 20;
    for (int i = 0; i < 250; ++i) {
        Tick(graph);
        ASSERT_LE(graph.ArgToX(graph.History()->LastArg()), limit) << i;
    }
    graph.MouseDown(Qt::LeftButton, {}, 10, 10);
    const double left = graph.ScrollPosToArg();
    for (int i = 0; i < 30; ++i)
        Tick(graph);
    EXPECT_DOUBLE_EQ(graph.ScrollPosToArg(), left);
    EXPECT_GT(graph.ArgToX(graph.History()->LastArg()), limit);
    EXPECT_GT(graph.HorzScrollBar()->value(), 0);
    graph.MouseUp(Qt::LeftButton, {}, 10, 10);
}

// Turning the preview on stops the timer and sampling and fills the whole 60-second window: 61
// samples ending at argument 60.
TEST_F(TimeGraphTest, PreviewFillsTheWindowAndStopsSampling)
{
    TTimeGraph graph;
    ValueIsArgument(graph);
    graph.SetTimeRange(60);
    graph.Start();
    graph.SetTest(true);
    EXPECT_FALSE(graph.Active());
    EXPECT_FALSE(graph.Timer()->isActive());
    EXPECT_EQ(graph.History()->Count(), 61);
    EXPECT_DOUBLE_EQ(graph.History()->LastArg(), 60);
}

// Widening the client area by its own width doubles the window from 100 to 200 seconds, because
// the argument per pixel is kept. The depth follows at 201.
TEST_F(TimeGraphTest, ResizeKeepsArgumentPerPixel)
{
    TTimeGraph graph;
    graph.SetTimeRange(100);
    const int width = graph.ClientWidth();
    graph.SetBounds(0, 0, graph.width() + width, graph.height());
    EXPECT_DOUBLE_EQ(graph.GetTimeRange(), 200);
    EXPECT_EQ(graph.History()->MaxDepth(), 201);
}

// 0x0000FF renders as pure red, so the colour value has red in its low byte. A constant 40 sampled
// over 20 ticks covers arguments 0 to 20. The joined curve is red at each whole argument on y =
// FuncToY(40), white at argument 25 past the last sample, and white 3 pixels above.
TEST_F(TimeGraphTest, TickDrawsTheJoinedCurve)
{
    TTimeGraph graph;
    graph.SetBackColor(0xFFFFFF);
    graph.SetDrawColor(0x0000FF);
    graph.SetApproximate(true);
    graph.SetFuncDefiner([](double, double* f) { *f = 40; });
    graph.Start();
    for (int i = 0; i < 20; ++i)
        Tick(graph);
    const QImage image = displaytest::Render(graph);
    const int y = graph.FuncToY(40);
    for (int a = 0; a <= 20; ++a)
        EXPECT_EQ(image.pixelColor(graph.ArgToX(a), y), QColor(255, 0, 0)) << a;
    EXPECT_EQ(image.pixelColor(graph.ArgToX(25), y), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(graph.ArgToX(10), y - 3), QColor(255, 255, 255));
}

// Bus points 3, 6 and 9 at 1000, 1015 and 1030 are resampled at the 5-second step into 7 points
// from 1000 to 1030. Their values are interpolated along the straight segments, 3 to 9 in steps of
// one, and StartArg comes from the first bus point. Once the graph is active, the next tick
// continues past 1030 and holds the newest bus value, 9.
TEST_F(TimeGraphTest, HistoryGraphRebuildsFromBusHistoryAndContinues)
{
    TGraphHistory bus;
    bus.SetMaxDepth(10);
    bus.Add(1000, 3);
    bus.Add(1015, 6);
    bus.Add(1030, 9);
    THistoryGraph graph;
    graph.SetStep(5);
    graph.SetExternalHistory(&bus);
    EXPECT_DOUBLE_EQ(graph.StartArg(), 1000);
    graph.ShowExternalHistory();

    const TGraphHistory& own = *graph.History();
    ASSERT_EQ(own.Count(), 7);
    const double expected[] = {3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(own.GetFuncPoint(i).Arg, 1000 + 5 * i);
        EXPECT_DOUBLE_EQ(own.GetFuncPoint(i).Func, expected[i]);
    }
    EXPECT_DOUBLE_EQ(graph.GetMinFunc(), 3);
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 9);

    graph.SetActive(true); // continues past the newest bus point with its value
    Tick(graph, 5000);
    EXPECT_DOUBLE_EQ(own.GetFuncPoint(own.Count() - 1).Func, 9);
    EXPECT_GT(own.LastArg(), 1030);
}

// The first tick runs on an empty bus. After a point is added, the next tick rebuilds from it: the
// start argument and the first own point take the point's time, and the last own point takes its
// value, 12.
TEST_F(TimeGraphTest, TrendOpenedOnAnEmptyHistoryTakesItsTimesFromTheFirstPoint)
{
    // A trend opened before the first poll: its window must start at the first reading
    // once there is one, not at time 0 where the history has nothing to show.
    TGraphHistory bus;
    bus.SetMaxDepth(10);
    THistoryGraph graph;
    graph.SetStep(5);
    graph.SetExternalHistory(&bus);
    graph.ShowExternalHistory();
    graph.SetActive(true);
    Tick(graph, 5000);

    const double first = platform::EncodeDate(2024, 10, 27);
    bus.Add(first, 12);
    Tick(graph, 5000);
    EXPECT_TRUE(graph.Active());
    EXPECT_DOUBLE_EQ(graph.StartArg(), first);
    const TGraphHistory& own = *graph.History();
    ASSERT_GT(own.Count(), 0);
    EXPECT_DOUBLE_EQ(own.GetFuncPoint(0).Arg, first);
    EXPECT_DOUBLE_EQ(own.GetFuncPoint(own.Count() - 1).Func, 12);

    // Later points are sampled as usual, without another rebuild.
    const int before = own.Count();
    // One more tick adds exactly one sample and keeps the start, so the rebuild happened only
    // once.
    Tick(graph, 5000);
    EXPECT_EQ(own.Count(), before + 1);
    EXPECT_DOUBLE_EQ(graph.StartArg(), first);
}

// There are 41 bus points every 15 seconds from 0 to 600, each valued at its index. A 150-second
// window at step 15 keeps the newest 11, from 450 to 600. 457.5 lies halfway between the points at
// 450 (30) and 465 (31), hence 30.5.
TEST_F(TimeGraphTest, HistoryLongerThanTheWindowShowsItsNewestPart)
{
    TGraphHistory bus;
    bus.SetMaxDepth(100);
    for (int i = 0; i <= 40; ++i)
        bus.Add(15 * i, i);
    THistoryGraph graph;
    graph.SetStep(15);
    graph.SetTimeRange(150); // 11 samples, the bus has 41
    graph.SetExternalHistory(&bus);
    graph.ShowExternalHistory();
    EXPECT_DOUBLE_EQ(graph.GetMaxArg(), 600);
    EXPECT_DOUBLE_EQ(graph.GetMinArg(), 450);
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(600), 40);
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(457.5), 30.5);
}

// The bus is destroyed while the graph refers to it. The graph drops the pointer, and a value read
// afterwards is kGraphMaxValue.
TEST_F(TimeGraphTest, HistoryGraphForgetsAHistoryThatGoesAway)
{
    THistoryGraph graph;
    {
        TGraphHistory bus;
        bus.Add(0, 1);
        graph.SetExternalHistory(&bus);
    }
    EXPECT_EQ(graph.ExternalHistory(), nullptr);
    double f = 0;
    graph.GetExtHistValue(0, &f);
    EXPECT_EQ(f, kGraphMaxValue);
}

// The default argument range ends at 100. For f = 10 + a² on -3..2, the highest value is 19 at a =
// -3. The function never falls below 10, yet the function range starts at 0, so it includes zero.
TEST(StaticFuncGraph, RangeOfAPositiveFunctionIncludesZero)
{
    TStaticFuncGraph graph;
    EXPECT_DOUBLE_EQ(graph.GetMaxArg(), 100);
    graph.SetFuncDefiner([](double a, double* f) { *f = 10 + a * a; });
    graph.SetArgumentRange(-3, 2);
    EXPECT_DOUBLE_EQ(graph.GetMinFunc(), 0);
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 19);
    EXPECT_DOUBLE_EQ(graph.GetMinArg(), -3);
    EXPECT_DOUBLE_EQ(graph.GetMaxArg(), 2);
}

} // namespace
