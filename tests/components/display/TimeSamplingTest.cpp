/*
 * Checks that TSampleClock turns elapsed clock time into a sample argument in seconds that skips
 * wall-clock jumps and pauses between Mark calls, and that the window helpers size histories,
 * count stepped arguments, trim a TGraphHistory and read values at an argument.
 */
#include "components/display/TimeSampling.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

using namespace display;

namespace {

// Each test drives the default clock only through advanceMs and set; TearDown uninstalls it again.
class SampleClockTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetDefaultClock(&clock); }
    void TearDown() override { platform::SetDefaultClock(nullptr); }

    platform::ManualClock clock{platform::EncodeDate(2024, 3, 31) +
                                platform::EncodeTime(2, 59, 58, 0)};
};

TEST_F(SampleClockTest, ArgumentFollowsElapsedTimeAcrossWallClockChanges)
{
    TSampleClock c;
    // now() counts days (an hour is 1.0 / 24), so this converts it to seconds.
    c.StartArg = clock.now() * kSecondsPerDay;
    const double start = c.StartArg;
    c.Mark();

    clock.advanceMs(1000);
    EXPECT_DOUBLE_EQ(c.Advance(), start + 1.0);

    // The wall clock goes back an hour (or is set by the operator): no step back.
    clock.set(clock.now() - 1.0 / 24);
    clock.advanceMs(1000);
    EXPECT_DOUBLE_EQ(c.Advance(), start + 2.0);
    EXPECT_DOUBLE_EQ(c.LastTickTime(), clock.now());

    // ... and forward a day: no jump either.
    clock.set(clock.now() + 1.0);
    clock.advanceMs(500);
    EXPECT_DOUBLE_EQ(c.Advance(), start + 2.5);
    // The start argument stays the wall-clock time the sampling began at.
    EXPECT_DOUBLE_EQ(c.StartArg, start);
}

// Mark restarts the measuring point but keeps the argument: 3 s plus 1 s give 4.0 from the default
// StartArg, and the 60 s before the second Mark are not counted.
TEST_F(SampleClockTest, PauseIsNotCounted)
{
    TSampleClock c;
    c.Mark();
    clock.advanceMs(3000);
    c.Advance();
    clock.advanceMs(60000); // stopped for a minute
    c.Mark();               // restarted
    clock.advanceMs(1000);
    EXPECT_DOUBLE_EQ(c.Advance(), 4.0);
}

// Depth is whole steps plus one, e.g. 60 / 7 = 8.57 gives 8 + 1 = 9; bad inputs give 1 and huge
// quotients stop at kMaxTimeGraphDepth.
TEST(HistoryDepthFor, WindowSamplesWithinBounds)
{
    struct Case
    {
        double range, step;
        int depth;
    } cases[] = {
        {60, 1, 61},
        {60, 7, 9},
        {0.5, 1, 1},
        {0, 1, 1},
        {60, 0, 1},
        {60, -1, 1},
        {-5, 1, 1},
        {1e12, 1, kMaxTimeGraphDepth},
        {1, 1e-300, kMaxTimeGraphDepth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryDepthFor(c.range, c.step), c.depth) << c.range << " / " << c.step;
}

// Inclusive count, so 0..100 by 1 gives 101; unlike HistoryDepthFor, a reversed range or a
// non-positive step gives 0.
TEST(ArgumentCount, InclusiveAndCapped)
{
    struct Case
    {
        double first, last, step;
        int count;
    } cases[] = {
        {0, 100, 1, 101},
        {0, 1, 0.1, 11},
        {0, 0, 1, 1},
        {5, 4, 1, 0},
        {0, 10, 0, 0},
        {0, 10, -1, 0},
        {0, 1e9, 1e-6, kMaxGraphLoopPoints},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentCount(c.first, c.last, c.step), c.count)
            << c.first << ".." << c.last << " step " << c.step;
}

TEST(DropOldestPoint, KeepsNewestAndCapacity)
{
    TGraphHistory h;
    h.SetMaxDepth(4);
    for (int i = 0; i < 4; ++i)
        h.Add(i, i * 10);
    DropOldestPoint(h);
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.MaxDepth(), 4);
    EXPECT_DOUBLE_EQ(h.FirstArg(), 1);
    EXPECT_DOUBLE_EQ(h.LastArg(), 3);
    DropOldestPoint(h);
    DropOldestPoint(h);
    DropOldestPoint(h);
    EXPECT_EQ(h.Count(), 0);
    DropOldestPoint(h);
    EXPECT_EQ(h.Count(), 0);
}

// 1 lies midway between 10 and 20 and reads 15; spans touching the gap point at 4 read no value.
TEST(SampledValueAt, InterpolatesAndKeepsGaps)
{
    TGraphHistory h;
    h.Add(0, 10);
    h.Add(2, 20);
    h.Add(4, kGraphNoValue);
    h.Add(6, 40);
    struct Case
    {
        double a, value;
    } cases[] = {
        {0, 10},
        {1, 15},
        {2, 20},
        {3, kGraphNoValue},
        {5, kGraphNoValue},
        {6, 40},
        {-1, kGraphNoValue},
        {7, kGraphNoValue}, // outside the window
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SampledValueAt(h, c.a, 0, 7), c.value) << c.a;
    EXPECT_DOUBLE_EQ(SampledValueAt(TGraphHistory(), 1, 0, 7), kGraphNoValue);
}

// At 105, 3 + (6 - 3) · 5 / 15 = 4; a span ending in a gap holds its start value, and past 145 the
// newest value is held.
TEST(ExternalHistoryValueAt, InterpolatesBetweenBusPointsAndHoldsTheNewest)
{
    TGraphHistory h;
    h.Add(100, 3);
    h.Add(115, 6);
    h.Add(130, kGraphNoValue);
    h.Add(145, 9);
    struct Case
    {
        double a, value;
    } cases[] = {
        {99, kGraphNoValue},
        {100, 3},
        {105, 4},
        {110, 5},
        {115, 6},
        {120, 6}, // toward a gap: the last value holds until the gap point
        {130, kGraphNoValue},
        {140, kGraphNoValue},
        {145, 9},
        {1000, 9},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ExternalHistoryValueAt(h, c.a), c.value) << c.a;
    EXPECT_DOUBLE_EQ(ExternalHistoryValueAt(TGraphHistory(), 5), kGraphNoValue);
}

} // namespace
