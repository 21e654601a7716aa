// The weighted mean of a history's steps, kept as running sums while points come and go,
// against the same mean worked out over the points held (the rate formula's walk).

#include "components/display/data/GraphHistory.h"
#include "support/WalkedStepMean.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using display::kGraphNoValue;
using display::TGraphHistory;

namespace {

double walkedMean(const TGraphHistory& history)
{
    return testsupport::WalkedStepMean(history.Count(),
                                       [&history](int k) { return history.GetFuncPoint(k).Func; });
}

// A temperature-like series in whole 1/256 degrees with a gap every `gapEvery` points.
std::function<double(int)> readings(int gapEvery)
{
    return [gapEvery](int k) {
        if (gapEvery > 0 && k % gapEvery == gapEvery - 1)
            return kGraphNoValue;
        return 20.0 + ((k * 37) % 23 - 11) / 256.0 + k / 64.0;
    };
}

struct StepCase
{
    std::string name;
    int depth;
    int points;
    std::function<double(int)> value;
    int shrinkTo = 0;   // then the depth is shrunk to this many points
    int morePoints = 0; // and this many points follow
    bool compact = true;
};

class HistoryStepMean : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(HistoryStepMean, RunningSumsGiveTheWalkedMean)
{
    const StepCase& c = GetParam();
    TGraphHistory history;
    history.SetMaxDepth(c.depth);
    int k = 0;
    for (; k < c.points; ++k) {
        history.Add(k, c.value(k));
        // At every step, not only at the end: the sums must never drift.
        ASSERT_EQ(history.WeightedStepMean(), walkedMean(history)) << "after point " << k;
    }
    if (c.shrinkTo > 0) {
        history.SetMaxDepth(c.shrinkTo);
        EXPECT_EQ(history.WeightedStepMean(), walkedMean(history)) << "after shrinking";
        for (int n = 0; n < c.morePoints; ++n, ++k) {
            history.Add(k, c.value(k));
            ASSERT_EQ(history.WeightedStepMean(), walkedMean(history)) << "after point " << k;
        }
    }
    EXPECT_EQ(history.CompactValues(), c.compact);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryStepMean,
    ::testing::Values(
        StepCase{"Empty", 10, 0, readings(0)}, StepCase{"OnePoint", 10, 1, readings(0)},
        StepCase{"FillingWithoutGaps", 120, 100, readings(0)},
        StepCase{"RingThatWrapsManyTimes", 50, 437, readings(0)},
        StepCase{"WrappingRingWithGaps", 40, 301, readings(7)},
        StepCase{"GapsSideBySide", 30, 200, readings(2)},
        StepCase{"OnlyGaps", 8, 30, [](int) { return kGraphNoValue; }},
        StepCase{"DepthOne", 1, 12, readings(0)}, StepCase{"DepthTwo", 2, 12, readings(3)},
        StepCase{"FullDayOfPolls", 1920, 5000, readings(97)},
        StepCase{"ShrunkThenWrapping", 60, 150, readings(5), 17, 40},
        StepCase{"GrownThenFilling", 20, 75, readings(4), 90, 120},
        // Values that are not whole 1/256 (a correction of a tenth of a degree): codes with
        // offsets, and the mean is walked.
        StepCase{"TenthsOfADegree", 30, 95, [](int k) { return 18.3 + 0.1 * (k % 9); }},
        StepCase{"AnOffsetInTheMiddleOfAWrappedRing", 25, 80,
                 [](int k) { return k == 60 ? 21.05 : 20.0 + k / 256.0; }, 10, 30},
        // More offsets than the table holds: the history holds doubles.
        StepCase{"WidenedByTooManyOffsets", 400, 390, [](int k) { return 20.0 + k * 1e-7; }, 0, 0,
                 false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

} // namespace
