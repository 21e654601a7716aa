// Histories that share one time column (as a data bus's histories do), and the exactness
// of the compact values.

#include "components/display/data/GraphHistory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

using display::kGraphNoValue;
using display::TGraphHistory;
using display::THistoryTimes;

namespace {

// Index 0 is the oldest point: deep.GetFuncPoint(0) below holds the value of FirstArg.
std::vector<double> args(const TGraphHistory& history)
{
    std::vector<double> result;
    for (int i = 0; i < history.Count(); ++i)
        result.push_back(history.GetFuncPoint(i).Arg);
    return result;
}

std::vector<double> funcs(const TGraphHistory& history)
{
    std::vector<double> result;
    for (int i = 0; i < history.Count(); ++i)
        result.push_back(history.GetFuncPoint(i).Func);
    return result;
}

// Each Sample first appends the moment to the shared column and then adds the values, so every
// AddValue lands on that newest moment.
struct Column
{
    std::shared_ptr<THistoryTimes> times = std::make_shared<THistoryTimes>();
    // One moment, then one value for each history given.
    void Sample(double arg, std::vector<std::pair<TGraphHistory*, double>> values)
    {
        times->Append(arg);
        for (auto& [history, value] : values)
            history->AddValue(value);
    }
};

} // namespace

// a and b exist before the first moment and so show all three, while late, made after two moments,
// shows only the moment 130.
TEST(HistoryTimes, HistoriesOfOneColumnShowItsMoments)
{
    Column column;
    TGraphHistory a(column.times), b(column.times);
    column.Sample(100, {{&a, 1.5}, {&b, -2.0}});
    column.Sample(115, {{&a, 2.5}, {&b, -3.0}});
    TGraphHistory late(column.times); // made after two moments: it has only the newer ones
    column.Sample(130, {{&a, 3.5}, {&b, -4.0}, {&late, 7.0}});
    EXPECT_EQ(args(a), (std::vector<double>{100, 115, 130}));
    EXPECT_EQ(funcs(b), (std::vector<double>{-2.0, -3.0, -4.0}));
    EXPECT_EQ(args(late), (std::vector<double>{130}));
    EXPECT_EQ(late.FirstArg(), 130.0);
    EXPECT_EQ(a.FirstArg(), 100.0);
    EXPECT_EQ(a.LastArg(), 130.0);
}

// b gets no value at moments 2 and 3 and shows kGraphNoValue there. At moment 4 its 4.5 replaces
// the 4.0, so it still holds one value for each of the four moments.
TEST(HistoryTimes, MissedMomentsAreGapsAndASecondValueReplacesTheFirst)
{
    Column column;
    TGraphHistory a(column.times), b(column.times);
    column.Sample(1, {{&a, 1.0}, {&b, 1.0}});
    column.Sample(2, {{&a, 2.0}});
    column.Sample(3, {{&a, 3.0}});
    column.Sample(4, {{&a, 4.0}, {&b, 4.0}, {&b, 4.5}});
    EXPECT_EQ(args(b), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(funcs(b), (std::vector<double>{1.0, kGraphNoValue, kGraphNoValue, 4.5}));
    EXPECT_EQ(funcs(a), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
}

// Moments run 0, 10, … 1990. The shallow history keeps the last three, and the deep one the last
// 70, from k = 130: the first argument is 1300 and the first value 130 / 8 = 16.25.
TEST(HistoryTimes, DepthsDifferAndTheColumnKeepsWhatTheDeepestNeeds)
{
    Column column;
    TGraphHistory shallow(column.times), deep(column.times);
    shallow.SetMaxDepth(3);
    deep.SetMaxDepth(70); // deeper than the column was made for
    for (int k = 0; k < 200; ++k)
        column.Sample(10.0 * k, {{&shallow, k / 4.0}, {&deep, k / 8.0}});
    EXPECT_EQ(args(shallow), (std::vector<double>{1970, 1980, 1990}));
    ASSERT_EQ(deep.Count(), 70);
    EXPECT_EQ(deep.FirstArg(), 1300.0);
    EXPECT_EQ(deep.GetFuncPoint(0).Func, 130 / 8.0);
    EXPECT_EQ(deep.LastArg(), 1990.0);
    // Growing the deep one while the column is a wrapped ring keeps every moment.
    deep.SetMaxDepth(100);
    for (int k = 200; k < 220; ++k)
        column.Sample(10.0 * k, {{&shallow, 0.0}, {&deep, k / 8.0}});
    // Twenty more moments bring the deep history to 70 + 20 = 90 values, still under 100, so
    // nothing is dropped and the first argument stays 1300.
    ASSERT_EQ(deep.Count(), 90);
    EXPECT_EQ(deep.FirstArg(), 1300.0);
    EXPECT_EQ(deep.LastArg(), 2190.0);
}

// Once own is given the argument 2.5 of its own, it no longer follows the column: moment 3 reaches
// other, but own ends at 2.5.
TEST(HistoryTimes, AddingAnArgumentOfItsOwnLeavesTheColumn)
{
    Column column;
    TGraphHistory own(column.times), other(column.times);
    column.Sample(1, {{&own, 1.0}, {&other, 1.0}});
    column.Sample(2, {{&own, 2.0}, {&other, 2.0}});
    own.Add(2.5, 9.0);
    column.Sample(3, {{&other, 3.0}});
    EXPECT_EQ(args(own), (std::vector<double>{1, 2, 2.5}));
    EXPECT_EQ(funcs(own), (std::vector<double>{1.0, 2.0, 9.0}));
    EXPECT_EQ(args(other), (std::vector<double>{1, 2, 3}));
}

// The compact list runs from -128.0 (-32768 / 256) to 127.9921875 (32766 / 256) in steps of 1/256,
// with the no-value mark. The wide list holds values off that grid or outside it, among them
// 127.99609375 (32767 / 256) and -0.0.
TEST(HistoryTimes, EveryValueComesBackBitForBit)
{
    const std::vector<double> compact = {0.0,   21.00390625, -2.5,         -128.0,
                                         125.0, 127.9921875, kGraphNoValue};
    const std::vector<double> wide = {0.1,   20.1 + 0.00390625, -0.0, 128.0, -128.00390625,
                                      1e300, 127.99609375};
    // The first pass holds only the compact values, and the second adds the wide ones, after which
    // CompactValues must be false.
    for (const bool addWide : {false, true}) {
        SCOPED_TRACE(addWide ? "widened" : "compact");
        TGraphHistory history;
        std::vector<double> all = compact;
        if (addWide)
            all.insert(all.end(), wide.begin(), wide.end());
        for (size_t i = 0; i < all.size(); ++i)
            history.Add(double(i), all[i]);
        EXPECT_EQ(history.CompactValues(), !addWide);
        ASSERT_EQ(history.Count(), int(all.size()));
        // A bit-for-bit check, so a -0.0 that came back as 0.0 would fail.
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(history.GetFuncPoint(int(i)).Func),
                      std::bit_cast<uint64_t>(all[i]))
                << "value " << i;
    }
}
