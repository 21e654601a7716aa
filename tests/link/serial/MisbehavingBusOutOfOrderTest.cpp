// Controllers that answer out of order: a slow measurement answered late while the state
// register is answered at once, or a reading answered twice (a new measurement glued behind
// the next answer, or sent a while after). Order may make a line fast; it is not what keeps
// a reading in its own record: no record holds another channel's answer, from the first
// cycle on, and the controllers that answer in time keep their pace.
#include "BusRig.h"

#include <gtest/gtest.h>

#include <cstdio>

// Named: its helpers share a unity batch with the other line tests'.
namespace misbehaving_bus_out_of_order {

using namespace bus_rig;

struct LateCase
{
    const char* name;
    double lateT;   // in channel answer time-outs
    bool wholeLine; // every controller, else controller 2
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusLateReadings : public ::testing::TestWithParam<LateCase>
{
};

// Long enough for every late answer of the first cycles to come while cycles are polled.
TEST_P(MisbehavingBusLateReadings, PublishNoOtherChannelsAnswerFromTheFirstCycle)
{
    const LateCase& c = GetParam();
    const int lateMs = int(c.lateT * kT);
    Bus bus(5);
    bus.Cycle(); // identifies every controller
    const CycleResult healthy = bus.Cycle();
    for (uint8_t a : kAddresses)
        if (c.wholeLine || a == 2)
            bus.peer->misbehave(a, {Fault::LateReadings, lateMs});
    const auto until = BusPeer::Clock::now() + std::chrono::milliseconds(2 * lateMs + 8 * kT);
    int cycles = 0;
    int good = 0;
    int requestsOfOthers = 0;
    while (BusPeer::Clock::now() < until || cycles < 4) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0) << "cycle " << cycles;
        good += r.good;
        if (!c.wholeLine) {
            EXPECT_EQ(r.goodOfController(1), kChannels) << "cycle " << cycles;
            EXPECT_EQ(r.goodOfController(3), kChannels) << "cycle " << cycles;
        }
        requestsOfOthers += r.requests;
        std::printf("%s: cycle %d %lld ms, %d requests, %d good, %d failed\n", c.name, cycles,
                    static_cast<long long>(r.ms), r.requests, r.good, r.failed);
        ++cycles;
    }
    std::printf("%s: healthy %lld ms, %d requests; %d good records in %d cycles\n", c.name,
                static_cast<long long>(healthy.ms), healthy.requests, good, cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusLateReadings,
    ::testing::Values(LateCase{"one_1_2T", 1.2, false}, LateCase{"one_10T", 10, false},
                      LateCase{"every_1_2T", 1.2, true}, LateCase{"every_3_2T", 3.2, true},
                      LateCase{"every_10T", 10, true}, LateCase{"every_20T", 20, true}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return info.param.name; });

// Controllers 1 and 3 answer their readings ten time-outs late and their state at once; the
// one between them answers in time and keeps its pace: it is read whole every cycle.
TEST(MisbehavingBusOutOfOrder, TwoLateControllersBesideAnAnsweringNeighbour)
{
    Bus bus(3);
    bus.Cycle();
    for (uint8_t a : {1, 3})
        bus.peer->misbehave(a, {Fault::LateReadings, 10 * kT});
    for (int k = 0; k < 6; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0) << "cycle " << k;
        EXPECT_EQ(r.goodOfController(2), kChannels) << "cycle " << k;
    }
}

// Every controller answers each reading twice: the second answer a new measurement, glued
// behind the answer to the next request or sent 50 to 600 ms after.
struct TwiceCase
{
    const char* name;
    Fault fault;
};

void PrintTo(const TwiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusTwice : public ::testing::TestWithParam<TwiceCase>
{
};

TEST_P(MisbehavingBusTwice, PublishesNoOtherChannelsAnswer)
{
    const TwiceCase& c = GetParam();
    Bus bus(9);
    bus.Cycle();
    for (uint8_t a : kAddresses)
        bus.peer->misbehave(a, {c.fault});
    int good = 0;
    int failed = 0;
    for (int k = 0; k < 5; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0) << "cycle " << k;
        good += r.good;
        failed += r.failed;
    }
    std::printf("%s: %d good, %d failed records in 5 cycles\n", c.name, good, failed);
    EXPECT_GT(good, 0) << "a controller that answers twice is still read";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusTwice,
    ::testing::Values(TwiceCase{"fresh_answer_glued_behind_the_next", Fault::FreshGlued},
                      TwiceCase{"fresh_answer_50_to_600_ms_later", Fault::FreshLater}),
    [](const ::testing::TestParamInfo<TwiceCase>& info) { return info.param.name; });

} // namespace misbehaving_bus_out_of_order
