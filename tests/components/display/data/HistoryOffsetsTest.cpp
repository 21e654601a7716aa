// Readings with a sensor's correction added (value = reading + correction, the reading in
// whole 1/256 degrees): a history keeps them as 16-bit codes with offsets and gives every
// one back bit for bit.

#include "components/display/data/GraphHistory.h"
#include "components/display/data/HistoryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

using display::kGraphNoValue;
using display::THistoryValues;

namespace {

// A reading in whole 1/256 degrees that wanders between -30 and +60 degrees.
double Reading(int k, int sensor)
{
    return double(((k * 7919 + sensor * 104729) % 23040) - 7680) / 256.0;
}

struct OffsetCase
{
    std::string name;
    std::function<double(int k)> value; // the value at poll k
    bool compact = true;
};

class HistoryOffsets : public ::testing::TestWithParam<OffsetCase>
{
};

TEST_P(HistoryOffsets, EveryValueComesBackBitForBit)
{
    const OffsetCase& c = GetParam();
    THistoryValues history(1920);
    std::vector<double> pushed;
    for (int k = 0; k < 5000; ++k) {
        pushed.push_back(c.value(k));
        history.Push(pushed.back());
    }
    EXPECT_EQ(history.Compact(), c.compact);
    ASSERT_EQ(history.Count(), 1920);
    for (int i = 0; i < history.Count(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(history.At(i)),
                  std::bit_cast<uint64_t>(pushed[pushed.size() - 1920 + size_t(i)]))
            << "value " << i;
}

// The maximum of twenty sensors, each with its own correction in tenths (-0.4 .. +0.4),
// as an object's maximum is.
double MaximumOfCorrectedSensors(int k)
{
    double maximum = -1e9;
    for (int j = 0; j < 20; ++j)
        maximum = std::max(maximum, Reading(k, j) + 0.1 * ((j % 9) - 4));
    return maximum;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryOffsets,
    ::testing::Values(
        OffsetCase{"PlainReadings", [](int k) { return Reading(k, 0); }},
        OffsetCase{"TenthOfADegree", [](int k) { return Reading(k, 1) + 0.1; }},
        OffsetCase{"MinusThreeTenths", [](int k) { return Reading(k, 2) - 0.3; }},
        OffsetCase{"FiveHundredths", [](int k) { return Reading(k, 3) + 0.05; }},
        OffsetCase{"WithGaps",
                   [](int k) { return k % 7 == 3 ? kGraphNoValue : Reading(k, 4) + 1.7; }},
        OffsetCase{"CorrectionChangedOnce",
                   [](int k) { return Reading(k, 5) + (k < 2500 ? 0.2 : -0.6); }},
        OffsetCase{"MaximumOfCorrectedSensors", MaximumOfCorrectedSensors},
        // Ten-millionths: no small table of offsets serves them.
        OffsetCase{"ArbitraryFractions", [](int k) { return 20.0 + k * 1e-7; }, false}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

TEST(HistoryOffsets, ASensorWithACorrectionKeepsOneOffsetAndTwoBytesAValue)
{
    // The history's storage: one offset means no index byte per value.
    THistoryValues corrected(1920);
    THistoryValues plain(1920);
    for (int k = 0; k < 1920; ++k) {
        corrected.Push(Reading(k, 0) + 0.1);
        plain.Push(Reading(k, 0));
    }
    EXPECT_EQ(corrected.StorageBytes(), plain.StorageBytes());
    EXPECT_EQ(plain.StorageBytes(), 1920u * 2);
}

} // namespace
