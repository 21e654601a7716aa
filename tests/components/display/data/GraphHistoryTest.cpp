/*
 * Checks TGraphHistory, a bounded list of argument and value points kept in the order they were
 * added: it starts with room for 60, drops the oldest point when full, trims the oldest when its
 * depth shrinks, and reports no value for indices outside it. It also finds the points around an
 * argument and tells each registered listener once when it is destroyed.
 */
#include "components/display/data/GraphHistory.h"

#include <gtest/gtest.h>

#include <vector>

using display::kGraphNoValue;
using display::TFuncPoint;
using display::TGraphHistory;

namespace {

// Adds points (i, 10 * i) for i = from .. to.
void addRange(TGraphHistory& history, int from, int to)
{
    for (int i = from; i <= to; ++i)
        history.Add(i, 10.0 * i);
}

std::vector<double> args(const TGraphHistory& history)
{
    std::vector<double> result;
    for (int i = 0; i < history.Count(); ++i)
        result.push_back(history.GetFuncPoint(i).Arg);
    return result;
}

} // namespace

TEST(GraphHistory, StartsEmptyWithSixtyPlaces)
{
    TGraphHistory history;
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.MaxDepth(), 60);
    // An empty history reports 0 for both its first and last argument.
    EXPECT_EQ(history.FirstArg(), 0.0);
    EXPECT_EQ(history.LastArg(), 0.0);
}

TEST(GraphHistory, SixtyFirstAdditionDropsTheOldestPoint)
{
    TGraphHistory history;
    addRange(history, 1, 60);
    EXPECT_EQ(history.Count(), 60);
    EXPECT_EQ(history.FirstArg(), 1.0);

    history.Add(61, 610);
    EXPECT_EQ(history.Count(), 60);
    // The 61st point pushes out point 1, and index 0 moves to point 2.
    EXPECT_EQ(history.GetFuncPoint(0).Arg, 2.0);
    EXPECT_EQ(history.GetFuncPoint(0).Func, 20.0);
    EXPECT_EQ(history.GetFuncPoint(59).Arg, 61.0);
    EXPECT_EQ(history.FirstArg(), 2.0);
    EXPECT_EQ(history.LastArg(), 61.0);
}

TEST(GraphHistory, KeepsTheOrderOfAdditionWithoutSorting)
{
    TGraphHistory history;
    for (double arg : {5.0, 1.0, 3.0})
        history.Add(arg, 0.0);
    EXPECT_EQ(args(history), (std::vector<double>{5, 1, 3}));
    EXPECT_EQ(history.FirstArg(), 5.0);
    // FirstArg and LastArg are the oldest and newest added, not the smallest and largest.
    EXPECT_EQ(history.LastArg(), 3.0);
}

TEST(GraphHistory, IndexOutsideThePointsGivesNoValue)
{
    TGraphHistory history;
    addRange(history, 1, 3);
    for (int index : {-1, 3, 60, 1000}) {
        const TFuncPoint p = history.GetFuncPoint(index);
        // Any index outside 0..Count() - 1 gives argument 0 with no value.
        EXPECT_EQ(p.Arg, 0.0) << index;
        EXPECT_EQ(p.Func, kGraphNoValue) << index;
    }
}

TEST(GraphHistory, NoValuePointIsKeptLikeAnyOther)
{
    TGraphHistory history;
    history.Add(TFuncPoint{7.0, kGraphNoValue});
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.GetFuncPoint(0).Arg, 7.0);
    EXPECT_EQ(history.GetFuncPoint(0).Func, kGraphNoValue);
    EXPECT_EQ(kGraphNoValue, -std::numeric_limits<double>::max());
}

TEST(GraphHistory, ShrinkingKeepsTheNewestAndGrowingKeepsThem)
{
    TGraphHistory history;
    addRange(history, 1, 60);
    // Shrinking to 10 keeps the newest ten; growing back restores none of the dropped points.
    history.SetMaxDepth(10);
    EXPECT_EQ(history.Count(), 10);
    EXPECT_EQ(history.MaxDepth(), 10);
    EXPECT_EQ(args(history), (std::vector<double>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60}));
    EXPECT_EQ(history.FirstArg(), 51.0);
    EXPECT_EQ(history.LastArg(), 60.0);

    history.SetMaxDepth(60);
    EXPECT_EQ(history.Count(), 10);
    EXPECT_EQ(history.GetFuncPoint(9).Func, 600.0);
    addRange(history, 61, 65);
    EXPECT_EQ(history.Count(), 15);
    EXPECT_EQ(history.FirstArg(), 51.0);
}

TEST(GraphHistory, ShrinkingAboveTheCountKeepsEveryPoint)
{
    TGraphHistory history;
    addRange(history, 1, 5);
    history.SetMaxDepth(8);
    EXPECT_EQ(args(history), (std::vector<double>{1, 2, 3, 4, 5}));
    addRange(history, 6, 9);
    // Nine points exceed the depth of 8, so only point 1 is dropped.
    EXPECT_EQ(args(history), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(GraphHistory, DepthBelowOneIsTakenAsOne)
{
    TGraphHistory history;
    addRange(history, 1, 4);
    for (int depth : {0, -5}) {
        // Zero and negative depths become 1, keeping only the newest point, and each later Add
        // replaces it.
        history.SetMaxDepth(depth);
        EXPECT_EQ(history.MaxDepth(), 1);
        EXPECT_EQ(args(history), (std::vector<double>{4}));
    }
    history.Add(9, 0);
    EXPECT_EQ(args(history), (std::vector<double>{9}));
}

TEST(GraphHistory, ClearThenAddStartsAgain)
{
    TGraphHistory history;
    addRange(history, 1, 60);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.FirstArg(), 0.0);
    EXPECT_EQ(history.LastArg(), 0.0);
    // Clear empties the points but keeps the depth.
    EXPECT_EQ(history.MaxDepth(), 60);
    history.Add(100, 1);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.FirstArg(), 100.0);
    EXPECT_EQ(history.LastArg(), 100.0);
}

// Names a case and the arguments SurrPoints should find on each side of arg.
struct SurrCase
{
    const char* name;
    double arg;
    double beforeArg; // kGraphNoValue: no point on that side
    double afterArg;
};

class GraphHistorySurr : public testing::TestWithParam<SurrCase>
{
};

TEST_P(GraphHistorySurr, FindsThePointsAround)
{
    const SurrCase& c = GetParam();
    TGraphHistory history;
    for (double arg : {10.0, 20.0, 30.0})
        history.Add(arg, arg + 0.5);

    // Both outputs start at {1, 1} so a field SurrPoints leaves unwritten shows up.
    TFuncPoint before{1, 1}, after{1, 1};
    history.SurrPoints(c.arg, &before, &after);
    EXPECT_EQ(before.Arg, c.beforeArg);
    EXPECT_EQ(after.Arg, c.afterArg);
    // A found point comes whole; a missing side has both fields marked.
    EXPECT_EQ(before.Func, c.beforeArg == kGraphNoValue ? kGraphNoValue : c.beforeArg + 0.5);
    EXPECT_EQ(after.Func, c.afterArg == kGraphNoValue ? kGraphNoValue : c.afterArg + 0.5);
}

// With points at 10, 20 and 30, an argument equal to a point returns that point on both sides, and
// one between two points returns those two.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphHistorySurr,
    testing::Values(SurrCase{"BeforeTheOldest", 5, kGraphNoValue, 10},
                    SurrCase{"AfterTheNewest", 35, 30, kGraphNoValue},
                    SurrCase{"Between", 25, 20, 30}, SurrCase{"EqualToMiddle", 20, 20, 20},
                    SurrCase{"EqualToOldest", 10, 10, 10}, SurrCase{"EqualToNewest", 30, 30, 30},
                    SurrCase{"JustAboveOldest", 10.001, 10, 20}),
    [](const testing::TestParamInfo<SurrCase>& info) { return std::string(info.param.name); });

TEST(GraphHistory, SurrPointsOfAnEmptyHistoryAreNoValue)
{
    TGraphHistory history;
    TFuncPoint before{1, 1}, after{1, 1};
    // With no points both sides are missing.
    history.SurrPoints(0.0, &before, &after);
    for (const TFuncPoint& p : {before, after}) {
        EXPECT_EQ(p.Arg, kGraphNoValue);
        EXPECT_EQ(p.Func, kGraphNoValue);
    }
}

namespace {

// Stands in for a graph that shows a history it does not own.
class TestViewer : public display::TGraphHistoryListener
{
public:
    // Records each call and clears shown when it names the destroyed history, so the test can see
    // a viewer let go of it.
    void HistoryDestroyed(TGraphHistory* history) override
    {
        destroyed.push_back(history);
        if (shown == history)
            shown = nullptr;
    }
    TGraphHistory* shown = nullptr;
    std::vector<TGraphHistory*> destroyed;
};

} // namespace

TEST(GraphHistory, DestroyingTellsEveryListenerOnce)
{
    TestViewer first, second;
    auto* history = new TGraphHistory;
    first.shown = second.shown = history;
    history->AddListener(&first);
    history->AddListener(&first);
    history->AddListener(&second);
    // Adding the same listener twice registers it once.
    EXPECT_EQ(history->ListenerCount(), 2);

    delete history;
    EXPECT_EQ(first.shown, nullptr);
    EXPECT_EQ(second.shown, nullptr);
    // Each listener is told exactly once, though first was added twice.
    EXPECT_EQ(first.destroyed.size(), 1u);
    EXPECT_EQ(second.destroyed.size(), 1u);
}

TEST(GraphHistory, RemovedOrDestroyedListenerIsNotTold)
{
    TGraphHistory* history = new TGraphHistory;
    TestViewer removed;
    history->AddListener(&removed);
    history->RemoveListener(&removed);
    {
        TestViewer gone;
        history->AddListener(&gone);
        EXPECT_EQ(history->ListenerCount(), 1);
    } // the listener leaves by itself
    // A listener that is destroyed leaves the list by itself, so deleting the history afterwards
    // tells no one.
    EXPECT_EQ(history->ListenerCount(), 0);
    delete history;
    // The listener removed before deletion hears nothing.
    EXPECT_TRUE(removed.destroyed.empty());
}
