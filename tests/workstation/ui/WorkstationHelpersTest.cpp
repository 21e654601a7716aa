// Poll-period quantities, trend scaling, bus reading and the small window helpers.

#include "components/scada/BusParameters.h"
#include "components/scada/DataBus.h"
#include "support/SensorInput.h"
#include "workstation/model/BusHelpers.h"
#include "workstation/model/PollPeriod.h"
#include "workstation/model/TrendScale.h"
#include "workstation/ui/WindowHelpers.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <array>
#include <gtest/gtest.h>

using namespace ws;

TEST(PollPeriod, DerivedCountsNeverDivideByZero)
{
    struct Case
    {
        int period, depth, threshold;
    } cases[] = {
        {15000, 1920, 120}, {60000, 480, 30}, {900000, 32, 2}, {0, 1920, 120}, {-5, 1920, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistoryDepth(c.period), c.depth) << c.period;
        EXPECT_EQ(RateHistoryThreshold(c.period), c.threshold) << c.period;
    }
    EXPECT_EQ(EffectiveRequPeriod(0), 15000);
    EXPECT_EQ(EffectiveRequPeriod(10000), 10000);
}

TEST(TrendScale, Table)
{
    struct Case
    {
        double minFunc, tmax;
        int height;
        double base, top, step;
    } cases[] = {
        {12, 35, 400, 0, 50, 2},                               // 50 / 375 = 0.133 degrees per pixel
        {-3, 35, 400, -5, 50, 2},                              // 0 is not below -3
        {-12, 35, 200, -15, 50, 5},                            // -10 is not below -12; 65 / 175
        {0, 35, 400, -5, 50, 2},    {20, 100, 400, 0, 125, 5}, // 150 capped at 125
        {12, 35, 10, 0, 50, 5},                                // a plot lower than its margin
    };
    for (const Case& c : cases) {
        const TrendScale s = ComputeTrendScale(c.minFunc, c.tmax, 10, c.height);
        EXPECT_DOUBLE_EQ(s.BaseValue, c.base) << c.minFunc;
        EXPECT_DOUBLE_EQ(s.Top, c.top) << c.minFunc;
        EXPECT_DOUBLE_EQ(s.Step, c.step) << c.minFunc;
        EXPECT_TRUE(std::isfinite(s.CalibrY));
        EXPECT_DOUBLE_EQ(s.MinEdgeValue, -128);
        EXPECT_DOUBLE_EQ(s.MinNormValue, 10);
        EXPECT_DOUBLE_EQ(s.MaxNormValue, c.tmax);
        EXPECT_DOUBLE_EQ(s.MaxEdgeValue, c.tmax);
    }
}

TEST(AnalogValueOrNone, OutOfIndexOrRangeIsNoValue)
{
    std::array<qint16, 2> words{qint16(21.5 * 256), qint16(127 * 256)};
    scada::TDataBus bus;
    for (int i = 0; i < 2; ++i)
        testsupport::AddSensorInput(bus, words, i);
    EXPECT_DOUBLE_EQ(AnalogValueOrNone(bus, 0), 21.5);
    EXPECT_DOUBLE_EQ(AnalogValueOrNone(bus, 1), -128); // above 125
    EXPECT_DOUBLE_EQ(AnalogValueOrNone(bus, 2), -128);
    EXPECT_DOUBLE_EQ(AnalogValueOrNone(bus, -1), -128);
}

TEST(MaxLevelCountInBuild, LargestOfTheBuilding)
{
    const std::array<std::pair<int, int>, 4> objects{{{1, 8}, {2, 20}, {1, 12}, {1, 3}}};
    const auto each = [&](const ObjectVisitor& visit) {
        for (const auto& [build, levels] : objects)
            visit(build, levels);
    };
    EXPECT_EQ(MaxLevelCountInBuild(1, each), 12);
    EXPECT_EQ(MaxLevelCountInBuild(2, each), 20);
    EXPECT_EQ(MaxLevelCountInBuild(3, each), 0);
}

TEST(WindowHelpers, RadioGroupAndCloseButton)
{
    QWidget window;
    QButtonGroup group;
    QRadioButton a(&window), b(&window);
    group.addButton(&a);
    group.addButton(&b);
    EXPECT_EQ(RadioGroupButton(group, 1), &b);
    EXPECT_EQ(RadioGroupButton(group, 2), nullptr);

    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EnableCloseButton(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EnableCloseButton(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EnableCloseButton(window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    InvalidateScreen();
}

// A window centred on its owner stays inside the screen's available area, on the screens
// of both sizes the workstation is laid out for; one larger than the area is cut to it.
TEST(WindowHelpers, PlaceCentredKeepsTheWindowInsideTheAvailableArea)
{
    const QSize log(842, 470); // the events log with a frame
    struct Case
    {
        QRect available, owner;
        QSize frame;
        QRect placed;
    } cases[] = {
        // Owner filling the screen: centred on it.
        {{0, 0, 1600, 1000}, {0, 0, 1600, 1000}, log, {379, 265, 842, 470}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, log, {91, 149, 842, 470}},
        // A panel takes the screen's top: centred within what is left.
        {{0, 30, 1024, 738}, {0, 30, 1024, 738}, log, {91, 164, 842, 470}},
        // Owner reaching beyond the bottom right: pushed back inside.
        {{0, 0, 1600, 1000}, {1100, 700, 1024, 768}, log, {758, 530, 842, 470}},
        {{0, 0, 1024, 768}, {500, 500, 1024, 768}, log, {182, 298, 842, 470}},
        // Owner beyond the top left.
        {{0, 0, 1024, 768}, {-900, -700, 1024, 768}, log, {0, 0, 842, 470}},
        // A window larger than the area is cut to it.
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {1200, 900}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        const QRect placed = PlaceCentred(c.frame, c.owner, c.available);
        EXPECT_EQ(placed, c.placed)
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_TRUE(c.available.contains(placed));
    }
}
