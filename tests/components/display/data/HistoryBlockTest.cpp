// Histories whose codes live side by side in a shared block hold and give back exactly
// what histories with rings of their own do: across the ring's wrap-around, with offsets
// (corrected readings), gaps, values that widen the ring, and the calls that take the codes
// back out of the block.

#include "components/display/data/GraphNoValue.h"
#include "components/display/data/HistoryValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using display::kGraphNoValue;
using display::THistoryBlock;
using display::THistoryValues;

namespace {

// Every ring in this file is twelve values deep, so the 41 polls of a default case wrap each ring
// three times, after polls 12, 24 and 36.
constexpr int kDepth = 12;
constexpr int kLanes = 3;

// A case gives each lane's value for every poll and, optionally, one change made to every history
// once, just before the values of poll `at` are pushed.
struct BlockCase
{
    std::string name;
    // The value of lane `lane` at poll k.
    std::function<double(int lane, int k)> value;
    int polls = 3 * kDepth + 5; // past the wrap-around more than once
    // Done to every history after `at` polls, when set.
    std::function<void(THistoryValues&)> action = {};
    int at = 0;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class HistoryBlock : public ::testing::TestWithParam<BlockCase>
{
};

// Values and means are compared by their bit patterns, so two results that `==` would mix up still
// differ: -0.0 against 0.0, or a NaN against itself.
void ExpectSame(const THistoryValues& shared, const THistoryValues& own)
{
    // Asserted rather than expected, since the loop below reads At(i) up to the standalone
    // history's count.
    ASSERT_EQ(shared.Count(), own.Count());
    EXPECT_EQ(shared.Capacity(), own.Capacity());
    EXPECT_EQ(shared.Compact(), own.Compact());
    for (int i = 0; i < own.Count(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(shared.At(i)), std::bit_cast<uint64_t>(own.At(i)))
            << "value " << i;
    EXPECT_EQ(std::bit_cast<uint64_t>(shared.WeightedStepMean()),
              std::bit_cast<uint64_t>(own.WeightedStepMean()));
}

// Three histories attached to lanes 0 to 2 of one block and three with rings of their own get the
// same values, and each pair is compared after every poll.
TEST_P(HistoryBlock, LanesHoldWhatOwnRingsHold)
{
    const BlockCase& c = GetParam();
    auto block = std::make_shared<THistoryBlock>(kDepth, kLanes);
    // Every copy starts empty, compact and kDepth deep, which the Attach test below shows is what
    // a lane needs to be joined.
    std::vector<THistoryValues> shared(kLanes, THistoryValues(kDepth));
    std::vector<THistoryValues> own(kLanes, THistoryValues(kDepth));
    for (int lane = 0; lane < kLanes; ++lane)
        ASSERT_TRUE(shared[size_t(lane)].Attach(block, lane));
    for (int k = 0; k < c.polls; ++k) {
        // The change goes to both sides of every pair before the poll's pushes, so the pairs stay
        // comparable afterwards.
        if (c.action && k == c.at) {
            for (int lane = 0; lane < kLanes; ++lane) {
                c.action(shared[size_t(lane)]);
                c.action(own[size_t(lane)]);
            }
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            shared[size_t(lane)].Push(c.value(lane, k));
            own[size_t(lane)].Push(c.value(lane, k));
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            SCOPED_TRACE(testing::Message() << "lane " << lane << ", poll " << k);
            ExpectSame(shared[size_t(lane)], own[size_t(lane)]);
        }
    }
}

// Multiples of 1/256 that differ from lane to lane: lane 0 at poll 0 gives (0 - 2000) / 256 =
// -7.8125, and lane 1 at poll 1 gives (37 + 1013 - 2000) / 256 = -3.7109375.
double LaneReading(int lane, int k)
{
    return double((k * 37 + lane * 1013) % 9000 - 2000) / 256.0;
}

// The changes of the last three cases come at poll kDepth + 4 = 16, after the rings have wrapped
// once.
const BlockCase kCases[] = {
    {"plain readings", LaneReading},
    {"gaps",
     [](int lane, int k) { return (k + lane) % 5 == 0 ? kGraphNoValue : LaneReading(lane, k); }},
    {"a correction per lane",
     [](int lane, int k) { return LaneReading(lane, k) + 0.1 * (lane + 1); }},
    {"corrections that change",
     [](int lane, int k) { return LaneReading(lane, k) + (k % 3 == 0 ? 0.3 : -0.2) * lane; }},
    {"a lane that widens",
     [](int lane, int k) {
         // Only lane 1 gets fractions of 1e-9, from poll 8 on, so lanes 0 and 2 of the same block
         // keep plain readings beside it.
         return lane == 1 && k > 7 ? LaneReading(lane, k) + k * 1e-9 : LaneReading(lane, k);
     }},
    {"resized midway", LaneReading, 3 * kDepth + 5,
     [](THistoryValues& v) { v.SetCapacity(kDepth / 2); }, kDepth + 4},
    {"cleared midway", LaneReading, 3 * kDepth + 5, [](THistoryValues& v) { v.Clear(); },
     kDepth + 4},
    {"newest replaced", LaneReading, 3 * kDepth + 5,
     [](THistoryValues& v) { v.ReplaceNewest(-1.5); }, kDepth + 4},
};

// gtest needs names made of letters, digits and underscores, so "plain readings" becomes
// "plain_readings".
INSTANTIATE_TEST_SUITE_P(Cases, HistoryBlock, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(HistoryBlockAttach, OnlyEmptyCompactRingsOfTheBlocksDepthJoin)
{
    auto block = std::make_shared<THistoryBlock>(kDepth, 2);
    THistoryValues otherDepth(kDepth + 1);
    EXPECT_FALSE(otherDepth.Attach(block, 0));
    THistoryValues filled(kDepth);
    filled.Push(1.0);
    EXPECT_FALSE(filled.Attach(block, 0));
    THistoryValues outside(kDepth);
    // The block was made with two lanes, so only lanes 0 and 1 exist.
    EXPECT_FALSE(outside.Attach(block, 2));
    THistoryValues fresh(kDepth);
    EXPECT_TRUE(fresh.Attach(block, 1));
    EXPECT_TRUE(fresh.Attached());
    // Changing the capacity to 15, away from the block's depth of 12, leaves the history no longer
    // attached.
    fresh.SetCapacity(kDepth + 3);
    EXPECT_FALSE(fresh.Attached());
}

} // namespace
