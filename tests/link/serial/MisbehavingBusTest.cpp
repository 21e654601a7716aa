// Several controllers on one line, one or more of them misbehaving: for a spell (answers late,
// copied two seconds on, sent from a neighbour's address, glued to a neighbour's frame, or
// all of that at random), once (one answer dropped or copied), or now and then (a share of
// the answers dropped, copied or damaged). No record is published with another channel's or
// an older answer (on a random line, where a copy standing in for a lost answer cannot be
// told on the wire, hardly any); a lost or copied answer costs what it costs on the wire; and
// once a spell is over the program forgets it.
#include "BusRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

// Named: its helpers share a unity batch with the other line tests'.
namespace misbehaving_bus {

using namespace bus_rig;

struct SpellCase
{
    const char* name;
    Fault fault;
    int ms;
    uint8_t neighbour;
    int spellMs;
    // Records that may hold a copy standing in for a lost answer during the spell, in
    // hundredths of the good ones (only where nothing on the wire tells them apart); -1: the
    // share is printed, not judged.
    int wrongPercentDuring;
    bool wholeLine; // every controller misbehaves, else controller 2
    int channels;   // of each controller: more records make a share of them meaningful
    // Whether the line is clean in the first cycle after the spell (late answers of the
    // spell itself still come after it).
    bool cleanAtOnce;
};

void PrintTo(const SpellCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusSpell : public ::testing::TestWithParam<SpellCase>
{
};

TEST_P(MisbehavingBusSpell, PublishesNoOtherAnswerAndComesBackToItsPace)
{
    const SpellCase& c = GetParam();
    Bus bus(7, c.channels);
    bus.Cycle(); // identifies every controller
    const CycleResult healthy = bus.Cycle();

    const auto until = BusPeer::Clock::now() + std::chrono::milliseconds(c.spellMs);
    for (uint8_t a : kAddresses)
        if (c.wholeLine || a == 2)
            bus.peer->misbehave(a, {c.fault, c.ms, 0, c.neighbour, until});
    int good = 0;
    int wrong = 0;
    int lateTaken = 0;
    int spellCycles = 0;
    while (BusPeer::Clock::now() < until) {
        const CycleResult r = bus.Cycle();
        good += r.good;
        wrong += r.wrong;
        lateTaken += r.lateTaken;
        ++spellCycles;
    }
    // Answers the controller was late with still come after the spell, in their order: the
    // line is clean once they are in.
    const auto clean = until + std::chrono::milliseconds(c.fault == Fault::Late ? c.ms : 0);
    while (BusPeer::Clock::now() < clean) {
        const CycleResult r = bus.Cycle();
        good += r.good;
        wrong += r.wrong;
        lateTaken += r.lateTaken;
        ++spellCycles;
    }
    std::printf("%s: %d wrong of %d good records in the %d cycles of the spell\n", c.name, wrong,
                good, spellCycles);
    // The share is of a few dozen records: rounded up to whole records. A case without a
    // share is printed only.
    if (c.wrongPercentDuring >= 0) {
        EXPECT_LE(wrong * 100, good * c.wrongPercentDuring + 99)
            << wrong << " wrong of " << good << " in " << spellCycles << " cycles";
    }

    std::printf("%s: %d of them a late answer taken for a later request\n", c.name, lateTaken);
    if (c.wrongPercentDuring >= 0) {
        EXPECT_EQ(lateTaken, 0) << "a late answer taken for a later request";
    }

    // The pace after the spell, by what the line carried: the requests of a cycle.
    std::vector<CycleResult> after;
    for (int k = 0; k < 4; ++k) {
        after.push_back(bus.Cycle());
        EXPECT_EQ(after.back().wrong, 0) << "cycle " << k + 1 << " after the spell";
    }
    std::printf("%s: healthy %lld ms, %d requests; after the spell %lld, %lld, %lld, %lld ms, "
                "%d, %d, %d, %d requests\n",
                c.name, static_cast<long long>(healthy.ms), healthy.requests,
                static_cast<long long>(after[0].ms), static_cast<long long>(after[1].ms),
                static_cast<long long>(after[2].ms), static_cast<long long>(after[3].ms),
                after[0].requests, after[1].requests, after[2].requests, after[3].requests);
    if (c.cleanAtOnce) {
        EXPECT_LE(after[0].requests, healthy.requests * 2) << "the first cycle after the spell";
    }
    EXPECT_LE(after[2].requests * 4, healthy.requests * 5) << "the third cycle after the spell";
    EXPECT_LE(after[3].requests * 4, healthy.requests * 5) << "the fourth cycle after the spell";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusSpell,
    ::testing::Values(
        SpellCase{"random_60s", Fault::Random, 15 * kT, 0, 60000, 2, true, 8, false},
        SpellCase{"random_out_of_order_60s", Fault::RandomOutOfOrder, 15 * kT, 0, 60000, 2, true, 8,
                  false},
        SpellCase{"neighbour_address_6s", Fault::Neighbour, 0, 3, 6000, 0, false, kChannels, true},
        SpellCase{"copies_2s_late_4s", Fault::Copies, 2000, 0, 4000, 0, false, kChannels, false},
        SpellCase{"copies_300ms_4s", Fault::Copies, 300, 0, 4000, 0, false, kChannels, true},
        SpellCase{"late_20T", Fault::Late, 20 * kT, 0, 20000, 0, false, kChannels, false}),
    [](const ::testing::TestParamInfo<SpellCase>& info) { return info.param.name; });

// A controller that is dead, or a channel of it that never answers, costs the line no more
// than its attempts a cycle and, while the channel's answers may still come, a repeat of each
// later reading of its controller: nothing is waited for.
struct DeadCase
{
    const char* name;
    Fault fault;
    int channel;
};

void PrintTo(const DeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusDead : public ::testing::TestWithParam<DeadCase>
{
};

TEST_P(MisbehavingBusDead, CostsItsAttemptsAndARepeatOfTheReadingsAfterIt)
{
    const DeadCase& c = GetParam();
    Bus bus(1);
    bus.Cycle();
    const CycleResult healthy = bus.Cycle();
    bus.peer->misbehave(2, {c.fault, 0, c.channel});
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        std::printf("%s: healthy %lld ms, %d requests; cycle %d %lld ms, %d requests\n", c.name,
                    static_cast<long long>(healthy.ms), healthy.requests, k,
                    static_cast<long long>(r.ms), r.requests);
        EXPECT_EQ(r.wrong, 0);
        EXPECT_EQ(r.goodOfController(1), kChannels) << "cycle " << k;
        EXPECT_EQ(r.goodOfController(3), kChannels) << "cycle " << k;
        if (c.fault == Fault::DeadChannel) {
            EXPECT_EQ(r.goodOfController(2), kChannels - 1) << "cycle " << k;
        }
        // Three attempts, and at most a repeat of each reading of the controller.
        EXPECT_LE(r.requests, healthy.requests + 3 + kChannels) << "cycle " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MisbehavingBusDead,
                         ::testing::Values(DeadCase{"dead_controller", Fault::Dead, 0},
                                           DeadCase{"dead_channel", Fault::DeadChannel, 2}),
                         [](const ::testing::TestParamInfo<DeadCase>& info) {
                             return info.param.name;
                         });

// Two controllers answer every read ten time-outs late, while the third answers at once:
// each late answer comes while another controller is asked.
TEST(MisbehavingBus, TwoControllersLateByTenTimeOutsPublishNoOtherAnswer)
{
    Bus bus(1);
    for (uint8_t a : {1, 2})
        bus.peer->misbehave(a, {Fault::Late, 10 * kT});
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0) << "cycle " << k;
        if (k > 0) {
            EXPECT_EQ(r.goodOf.count(3) ? r.goodOf.at(3) : 0, kChannels)
                << "the controller that answers in time";
        }
    }
}

// Controller 3's answers come with a copy of controller 2's last answer glued behind them,
// in one block: its own answer is whole and valid, and taken.
// The neighbour whose frame is glued behind is not slowed down either.
TEST(MisbehavingBus, AnAnswerWithANeighboursFrameGluedBehindIsTaken)
{
    Bus bus(1);
    bus.Cycle();
    const CycleResult healthy = bus.Cycle();
    bus.peer->misbehave(3, {Fault::Glued, 0, 0, 2});
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0);
        EXPECT_EQ(r.goodOfController(3), kChannels) << "cycle " << k;
        EXPECT_EQ(r.goodOfController(2), kChannels) << "cycle " << k;
        std::printf("glued: healthy %lld ms, %d requests; cycle %d %lld ms, %d requests\n",
                    static_cast<long long>(healthy.ms), healthy.requests, k,
                    static_cast<long long>(r.ms), r.requests);
        EXPECT_EQ(r.requests, healthy.requests) << "cycle " << k;
    }
}

// One answer lost (its repeat answered), or copied once, in a cycle of four controllers: it
// costs that repeat and a few time-outs, or at most the one reading the copy could have stood
// for, never the controller's cycle.
struct OnceCase
{
    const char* name;
    Fault fault;
    int ms;
    int mostFailed; // readings of the cycle written failed
};

void PrintTo(const OnceCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusOnce : public ::testing::TestWithParam<OnceCase>
{
};

TEST_P(MisbehavingBusOnce, CostsWhatItCostsOnTheWire)
{
    const OnceCase& c = GetParam();
    Bus bus(1, kChannels, kFourAddresses);
    bus.Cycle();
    const CycleResult healthy = bus.Cycle();
    bus.peer->misbehave(2, {c.fault, c.ms, 2});
    const CycleResult r = bus.Cycle();
    const std::string& log = r.story;
    const CycleResult next = bus.Cycle();
    std::printf("%s: healthy %lld ms, %d requests; the cycle %lld ms, %d requests (%d failed), "
                "the next %lld ms, %d requests\n",
                c.name, static_cast<long long>(healthy.ms), healthy.requests,
                static_cast<long long>(r.ms), r.requests, r.failed, static_cast<long long>(next.ms),
                next.requests);
    EXPECT_EQ(r.wrong, 0);
    EXPECT_EQ(next.wrong, 0);
    EXPECT_LE(r.failed, c.mostFailed) << log;
    EXPECT_EQ(r.good + r.failed, 4 * kChannels);
    EXPECT_EQ(next.good, 4 * kChannels);
    // What the line carried: at most the lost answer's repeat, and a repeat of each later
    // reading of its controller (or the copy's extra attempt); the cycle after, at most those
    // repeats.
    EXPECT_LE(r.requests, healthy.requests + 1 + kChannels) << log;
    EXPECT_LE(next.requests, healthy.requests + kChannels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusOnce,
    ::testing::Values(OnceCase{"one_answer_dropped", Fault::DropOnce, 0, 0},
                      OnceCase{"one_copy_60ms_later", Fault::CopyOnce, 60, 1},
                      OnceCase{"one_copy_150ms_later", Fault::CopyOnce, 150, 1},
                      OnceCase{"one_copy_300ms_later", Fault::CopyOnce, 300, 1},
                      OnceCase{"one_copy_glued_behind_the_next_answer", Fault::CopyBehindNext, 0,
                               0}),
    [](const ::testing::TestParamInfo<OnceCase>& info) { return info.param.name; });

// Eight controllers of eight channels on a line that now and then drops, copies or damages an
// answer, against the same line clean: no wrong record, few readings lost, and the median
// cycle near the clean one.
struct LossyCase
{
    const char* name;
    int dropPercent;
    int copyPercent;
    int damagePercent;
    int mostFailedPercent;
    // Records that may hold a copy standing in for a lost answer, in hundredths of the good
    // ones (only where the line both drops and copies answers).
    int mostWrongPercent;
};

void PrintTo(const LossyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingBusLossy : public ::testing::TestWithParam<LossyCase>
{
};

TEST_P(MisbehavingBusLossy, KeepsItsPaceAndPublishesNoOtherAnswer)
{
    const LossyCase& c = GetParam();
    constexpr int kLossyChannels = 8;
    constexpr int kCycles = 10;
    Bus bus(23, kLossyChannels, kEightAddresses);
    bus.Cycle(); // identifies every controller
    std::vector<qint64> clean;
    std::vector<qint64> cleanRequests;
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        clean.push_back(r.ms);
        cleanRequests.push_back(r.requests);
    }
    for (uint8_t a : kEightAddresses) {
        BusPeer::Misbehaviour how{Fault::Lossy};
        how.dropPercent = c.dropPercent;
        how.copyPercent = c.copyPercent;
        how.damagePercent = c.damagePercent;
        bus.peer->misbehave(a, how);
    }
    std::vector<qint64> lossy;
    std::vector<qint64> lossyRequests;
    int good = 0;
    int failed = 0;
    int wrong = 0;
    std::string givenUp;
    for (int k = 0; k < kCycles; ++k) {
        const CycleResult r = bus.Cycle();
        wrong += r.wrong;
        good += r.good;
        failed += r.failed;
        for (const std::string& told : GiveUps(r.story))
            givenUp += "cycle " + std::to_string(k + 1) + ":\n" + told;
        lossy.push_back(r.ms);
        lossyRequests.push_back(r.requests);
    }
    const BusPeer::Tally t = bus.peer->tally();
    std::printf("%s: clean median %lld ms, %lld requests; lossy median %lld ms, %lld requests; "
                "%d of %d readings failed (%d dropped, %d copied, %d damaged of %d answers)\n",
                c.name, static_cast<long long>(Median(clean)),
                static_cast<long long>(Median(cleanRequests)),
                static_cast<long long>(Median(lossy)),
                static_cast<long long>(Median(lossyRequests)), failed, good + failed, t.dropped,
                t.copied, t.damaged, t.answered);
    EXPECT_LE(wrong * 100, good * c.mostWrongPercent) << wrong << " wrong of " << good;
    EXPECT_EQ(good + failed, kCycles * 8 * kLossyChannels);
    EXPECT_LE(failed * 100, (good + failed) * c.mostFailedPercent) << givenUp;
    // The pace, by what the line carried: the median cycle's requests near the clean one's
    // (each lost or damaged answer costs its time-out besides, which no count of ours makes).
    EXPECT_LE(Median(lossyRequests) * 10, Median(cleanRequests) * 12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusLossy,
    ::testing::Values(LossyCase{"copies_2_percent", 0, 2, 0, 4, 0},
                      LossyCase{"drops_1_percent", 1, 0, 0, 1, 0},
                      LossyCase{"damaged_1_dropped_1_copied_2_percent", 1, 2, 1, 5, 1}),
    [](const ::testing::TestParamInfo<LossyCase>& info) { return info.param.name; });

} // namespace misbehaving_bus
