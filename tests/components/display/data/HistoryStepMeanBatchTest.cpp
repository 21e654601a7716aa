// The weighted step mean worked out for many histories at once (PrimeStepMeans) and kept
// until the values change, against the walk over each history's values one at a time:
// the same bits, whatever the offsets, gaps, ring positions and storage.

#include "components/display/data/GraphNoValue.h"
#include "components/display/data/HistoryValues.h"
#include "support/WalkedStepMean.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using display::kGraphNoValue;
using display::THistoryBlock;
using display::THistoryValues;

namespace {

double walkedMean(const THistoryValues& h)
{
    return testsupport::WalkedStepMean(h.Count(), [&h](int k) { return h.At(k); });
}

uint64_t bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

// Value k of history h: a wandering temperature in whole 1/256 degrees plus a correction.
using Series = std::function<double(int h, int k)>;

double grid(int h, int k)
{
    return 12.0 + h + ((k * 37 + h * 11) % 23 - 11) / 256.0 + k / 64.0;
}

// Codes anywhere in the range with jumps of any size and gaps at random (a fixed seed).
double scattered(int h, int k)
{
    uint32_t x = uint32_t(h * 7919 + k) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    if (x % 5 == 0)
        return kGraphNoValue;
    return (int(x % 60000) - 30000) / 256.0;
}

struct BatchCase
{
    std::string name;
    Series value;
    int depth = 60;
    int points = 150; // more than the depth: the rings wrap around
    bool block = false;
    bool compact = true;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<BatchCase> cases()
{
    return {
        {"Correction", [](int h, int k) { return grid(h, k) + 0.1; }},
        {"NegativeCorrection", [](int h, int k) { return grid(h, k) - 0.07; }},
        {"PlainCodes", [](int h, int k) { return grid(h, k); }},
        {"Gaps", [](int h, int k) { return k % (5 + h) == 2 ? kGraphNoValue : grid(h, k) + 0.1; }},
        {"LeadingGapsAndNoValueOnly",
         [](int h, int k) { return h % 3 == 0 || k < 20 ? kGraphNoValue : grid(h, k) + 0.3; }},
        {"ChangingCorrections",
         [](int h, int k) { return grid(h, k) + ((k / (7 + h)) % 3 - 1) * 0.05 + 0.01; }},
        {"CorrectionInBlock", [](int h, int k) { return grid(h, k) + 0.1; }, 60, 150, true},
        {"WidenedToDoubles",
         [](int h, int k) {
             return k % 9 == 4 ? kGraphNoValue : grid(h, k) + (k * 7919 % 1000) * 1.37e-7;
         },
         60, 400, false, false}, // more offsets than a compact history holds
        {"BigJumpsAndRandomGaps", [](int h, int k) { return scattered(h, k) + 0.11; }},
        {"OddCorrection", [](int h, int k) { return grid(h, k) + 0.0123456; }},
        {"ShortRings", [](int h, int k) { return grid(h, k) + 0.1; }, 2, 9},
    };
}

class HistoryStepMeanBatch : public ::testing::TestWithParam<BatchCase>
{
};

// Histories of different lengths (so that walks side by side end apart), primed together
// after every round of points and read one by one.
TEST_P(HistoryStepMeanBatch, SameBitsAsTheWalkAlone)
{
    const BatchCase& c = GetParam();
    constexpr int kHistories = 7;
    std::vector<THistoryValues> histories;
    for (int h = 0; h < kHistories; ++h)
        histories.emplace_back(c.depth);
    const auto block = std::make_shared<THistoryBlock>(c.depth, kHistories);
    if (c.block) {
        for (int h = 0; h < kHistories; ++h)
            ASSERT_TRUE(histories[size_t(h)].Attach(block, h));
    }
    std::vector<const THistoryValues*> list;
    for (const THistoryValues& h : histories) {
        list.push_back(&h);
        list.push_back(nullptr); // skipped
    }
    for (int k = 0; k < c.points; ++k) {
        for (int h = 0; h < kHistories; ++h)
            if (k >= 3 * h) // later histories start later: they hold fewer values
                histories[size_t(h)].Push(c.value(h, k));
        THistoryValues::PrimeStepMeans(list.data(), list.size());
        for (int h = 0; h < kHistories; ++h) {
            const THistoryValues& history = histories[size_t(h)];
            ASSERT_EQ(bits(history.WeightedStepMean()), bits(walkedMean(history)))
                << "history " << h << " after point " << k;
        }
    }
    EXPECT_EQ(histories[0].Compact(), c.compact);
}

// A primed result is forgotten by every change of the values.
TEST_P(HistoryStepMeanBatch, ChangedValuesAreWalkedAgain)
{
    const BatchCase& c = GetParam();
    THistoryValues history(c.depth);
    const THistoryValues* list[] = {&history};
    const std::vector<std::pair<std::string, std::function<void(int)>>> changes = {
        {"push", [&](int k) { history.Push(c.value(1, k)); }},
        {"replace newest", [&](int k) { history.ReplaceNewest(c.value(2, k + 5)); }},
        {"shrink", [&](int) { history.SetCapacity(std::max(1, history.Capacity() - 3)); }},
        {"grow", [&](int) { history.SetCapacity(history.Capacity() + 5); }},
        {"clear", [&](int) { history.Clear(); }},
    };
    int k = 0;
    for (int round = 0; round < 3; ++round) {
        for (const auto& [name, change] : changes) {
            for (int n = 0; n < c.points / 3; ++n, ++k)
                history.Push(c.value(1, k));
            THistoryValues::PrimeStepMeans(list, 1);
            ASSERT_EQ(bits(history.WeightedStepMean()), bits(walkedMean(history)));
            change(k++);
            ASSERT_EQ(bits(history.WeightedStepMean()), bits(walkedMean(history)))
                << "after " << name << " in round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryStepMeanBatch, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
