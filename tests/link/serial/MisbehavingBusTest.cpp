// Several controllers on one line, one or more of them misbehaving: for a spell (answers late,
// copied two seconds on, sent from a neighbour's address, glued to a neighbour's frame, or
// all of that at random), once (one answer dropped or copied), or now and then (a share of
// the answers dropped, copied or damaged). No record is published with another channel's or
// an older answer (on a random line, where a copy standing in for a lost answer cannot be
// told on the wire, hardly any); a lost or copied answer costs what it costs on the wire; and
// once a spell is over the program forgets it.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/BusPeer.h"
#include "link/support/LinkTestSupport.h"
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace zuk;
using namespace zuktest;
using zuk::test::BusPeer;

// Named: its helpers share a unity batch with the other line tests'.
namespace misbehaving_bus {

using Fault = BusPeer::Fault;

const std::vector<uint8_t> kAddresses = {1, 2, 3};
const std::vector<uint8_t> kFourAddresses = {1, 2, 3, 4};
const std::vector<uint8_t> kEightAddresses = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kChannels = 4; // of each controller, unless a case asks for more
constexpr int kSensors = 4;
// The program's own least answer time-out and measuring time, and a controller's turnaround
// on a line of 9600 bit/s.
constexpr int kWaitTimeoutMs = 250;
constexpr int kMeasureWaitMs = 250;
constexpr int kTurnaroundMs = 40;
// The answer time-out of a channel read.
constexpr int kT = kWaitTimeoutMs + kMeasureWaitMs;

// What one cycle published.
struct CycleResult
{
    qint64 ms = 0;
    int good = 0;                  // records with readings of this cycle
    int wrong = 0;                 // of them, holding another channel's answer or an older one
    int failed = 0;                // records of this cycle written as failed reads
    std::map<uint8_t, int> goodOf; // by controller
};

class Bus
{
public:
    explicit Bus(unsigned seed, int channels = kChannels,
                 const std::vector<uint8_t>& addresses = kAddresses)
        : channels_(channels), addresses_(addresses)
    {
        peer = std::make_unique<BusPeer>(dir.filePath("line").toStdString(), addresses_,
                                         kTurnaroundMs, seed);
        path = dir.filePath(kDataFileName);
        EXPECT_TRUE(peer->isOpen());
        EXPECT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, kWaitTimeoutMs);
        ctx.settings.requestCount = 3;
        ctx.settings.measureWait = kMeasureWaitMs;
        for (uint8_t a : addresses_) {
            ctx.devices.add(a, 1);
            ZukMapRecord& rec = *ctx.map.record(a);
            rec.numbers.fill(-1);
            for (int c = 1; c <= channels_; ++c) {
                rec.numbers[c - 1] = int16_t(Number(a, c));
                rec.types[c - 1] = TypeDigital;
                ctx.levels.levelCount[Number(a, c)] = kSensors;
            }
            rec.recount(a);
        }
        comm.SetCommPort(QString::fromStdString(peer->linkPath()));
        comm.SetReadTimeout(20);
        EXPECT_TRUE(comm.StartComm());
    }

    static int Number(uint8_t address, int channel) { return (address - 1) * 12 + channel; }

    CycleResult Cycle()
    {
        std::map<std::pair<uint8_t, int>, int> before;
        for (uint8_t a : addresses_)
            for (int c = 1; c <= channels_; ++c)
                before[{a, c}] = peer->measured(a, c);
        clock.advanceMs(60000);
        const double time = clock.now();
        QElapsedTimer timer;
        timer.start();
        cycle.Timer1OnTick();
        CycleResult result;
        result.ms = timer.elapsed();
        DataFileImage img;
        EXPECT_TRUE(ReadDataFile(path, img));
        for (uint8_t a : addresses_) {
            for (int c = 1; c <= channels_; ++c) {
                const TSBDataRecord& r = img.records[Number(a, c)];
                if (r.time != time)
                    continue; // not read in this cycle
                if (r.whole[0] == -128) {
                    ++result.failed; // written as a failed read
                    continue;
                }
                ++result.good;
                ++result.goodOf[a];
                const int count = BusPeer::CountOf(r.whole[1], r.whole[2]);
                if (r.whole[0] != BusPeer::ChannelId(a, c) || count <= before[{a, c}] ||
                    count > peer->measured(a, c)) {
                    ++result.wrong;

                    std::printf("controller %d channel %d holds %d #%d (measured since %d)\n",
                                int(a), c, int(r.whole[0]), count, before[{a, c}]);
                }
            }
        }
        return result;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<BusPeer> peer;
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
    int channels_;
    std::vector<uint8_t> addresses_;
};

qint64 Median(std::vector<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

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
    const qint64 healthyMs = std::max(bus.Cycle().ms, bus.Cycle().ms);

    const auto until = BusPeer::Clock::now() + std::chrono::milliseconds(c.spellMs);
    for (uint8_t a : kAddresses)
        if (c.wholeLine || a == 2)
            bus.peer->misbehave(a, {c.fault, c.ms, 0, c.neighbour, until});
    int good = 0;
    int wrong = 0;
    int spellCycles = 0;
    while (BusPeer::Clock::now() < until) {
        const CycleResult r = bus.Cycle();
        good += r.good;
        wrong += r.wrong;
        ++spellCycles;
    }
    // Answers the controller was late with still come after the spell, in their order: the
    // line is clean once they are in.
    const auto clean = until + std::chrono::milliseconds(c.fault == Fault::Late ? c.ms : 0);
    while (BusPeer::Clock::now() < clean) {
        const CycleResult r = bus.Cycle();
        good += r.good;
        wrong += r.wrong;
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

    std::vector<qint64> after;
    for (int k = 0; k < 4; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0) << "cycle " << k + 1 << " after the spell";
        after.push_back(r.ms);
    }
    std::printf("%s: healthy %lld ms; after the spell %lld, %lld, %lld, %lld ms\n", c.name,
                static_cast<long long>(healthyMs), static_cast<long long>(after[0]),
                static_cast<long long>(after[1]), static_cast<long long>(after[2]),
                static_cast<long long>(after[3]));
    if (c.cleanAtOnce) {
        EXPECT_LE(after[0], healthyMs * 2) << "the first cycle after the spell";
    }
    EXPECT_LE(after[2] * 2, healthyMs * 3) << "the third cycle after the spell";
    EXPECT_LE(after[3] * 2, healthyMs * 3) << "the fourth cycle after the spell";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusSpell,
    ::testing::Values(
        SpellCase{"random_60s", Fault::Random, 15 * kT, 0, 60000, 2, true, 8, false},
        SpellCase{"neighbour_address_6s", Fault::Neighbour, 0, 3, 6000, 0, false, kChannels, true},
        SpellCase{"copies_2s_late_4s", Fault::Copies, 2000, 0, 4000, 0, false, kChannels, false},
        SpellCase{"copies_300ms_4s", Fault::Copies, 300, 0, 4000, 0, false, kChannels, true},
        SpellCase{"late_20T", Fault::Late, 20 * kT, 0, 20000, 0, false, kChannels, false}),
    [](const ::testing::TestParamInfo<SpellCase>& info) { return info.param.name; });

// A controller that is dead, or a channel of it that never answers, costs the line no more
// than its attempts and two answer time-outs a cycle: the controller's sync answer, not a
// wait, tells that nothing of the channel is still to come.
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

TEST_P(MisbehavingBusDead, CostsItsAttemptsAndTwoTimeOutsACycleAtMost)
{
    const DeadCase& c = GetParam();
    Bus bus(1);
    bus.Cycle();
    const qint64 healthyMs = std::max(bus.Cycle().ms, bus.Cycle().ms);
    bus.peer->misbehave(2, {c.fault, 0, c.channel});
    std::vector<qint64> ms;
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0);
        EXPECT_EQ(r.goodOf.count(1) ? r.goodOf.at(1) : 0, kChannels) << "cycle " << k;
        ms.push_back(r.ms);
    }
    std::printf("%s: healthy %lld ms; then %lld, %lld, %lld ms\n", c.name,
                static_cast<long long>(healthyMs), static_cast<long long>(ms[0]),
                static_cast<long long>(ms[1]), static_cast<long long>(ms[2]));
    // Three attempts of a channel read, two more time-outs, and a second for a loaded
    // machine.
    const qint64 bound = healthyMs + 3 * kT + 2 * kT + 1000;
    for (qint64 cycleMs : ms)
        EXPECT_LE(cycleMs, bound);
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
    const qint64 healthyMs = std::max(bus.Cycle().ms, bus.Cycle().ms);
    bus.peer->misbehave(3, {Fault::Glued, 0, 0, 2});
    for (int k = 0; k < 3; ++k) {
        const CycleResult r = bus.Cycle();
        EXPECT_EQ(r.wrong, 0);
        EXPECT_EQ(r.goodOf.count(3) ? r.goodOf.at(3) : 0, kChannels) << "cycle " << k;
        EXPECT_EQ(r.goodOf.count(2) ? r.goodOf.at(2) : 0, kChannels) << "cycle " << k;
        std::printf("glued: healthy %lld ms, cycle %d %lld ms\n", static_cast<long long>(healthyMs),
                    k, static_cast<long long>(r.ms));
        EXPECT_LE(r.ms * 2, healthyMs * 3) << "cycle " << k;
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
    const qint64 healthyMs = std::max(bus.Cycle().ms, bus.Cycle().ms);
    bus.peer->misbehave(2, {c.fault, c.ms, 2});
    bus.view.TakeLog();
    const CycleResult r = bus.Cycle();
    const std::string log = bus.view.TakeLog();
    const CycleResult next = bus.Cycle();
    std::printf("%s: healthy %lld ms; the cycle %lld ms (%d failed), the next %lld ms\n", c.name,
                static_cast<long long>(healthyMs), static_cast<long long>(r.ms), r.failed,
                static_cast<long long>(next.ms));
    EXPECT_EQ(r.wrong, 0);
    EXPECT_EQ(next.wrong, 0);
    EXPECT_LE(r.failed, c.mostFailed) << log;
    EXPECT_EQ(r.good + r.failed, 4 * kChannels);
    EXPECT_EQ(next.good, 4 * kChannels);
    EXPECT_LE(r.ms, healthyMs * 2);
    EXPECT_LE(next.ms * 2, healthyMs * 3);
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
    for (int k = 0; k < 3; ++k)
        clean.push_back(bus.Cycle().ms);
    for (uint8_t a : kEightAddresses) {
        BusPeer::Misbehaviour how{Fault::Lossy};
        how.dropPercent = c.dropPercent;
        how.copyPercent = c.copyPercent;
        how.damagePercent = c.damagePercent;
        bus.peer->misbehave(a, how);
    }
    std::vector<qint64> lossy;
    int good = 0;
    int failed = 0;
    int wrong = 0;
    for (int k = 0; k < kCycles; ++k) {
        const CycleResult r = bus.Cycle();
        wrong += r.wrong;
        good += r.good;
        failed += r.failed;
        lossy.push_back(r.ms);
    }
    const BusPeer::Tally t = bus.peer->tally();
    std::printf("%s: clean median %lld ms, lossy median %lld ms; %d of %d readings failed "
                "(%d dropped, %d copied, %d damaged of %d answers)\n",
                c.name, static_cast<long long>(Median(clean)),
                static_cast<long long>(Median(lossy)), failed, good + failed, t.dropped, t.copied,
                t.damaged, t.answered);
    EXPECT_LE(wrong * 100, good * c.mostWrongPercent) << wrong << " wrong of " << good;
    EXPECT_EQ(good + failed, kCycles * 8 * kLossyChannels);
    EXPECT_LE(failed * 100, (good + failed) * c.mostFailedPercent);
    EXPECT_LE(Median(lossy) * 10, Median(clean) * 13);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingBusLossy,
    ::testing::Values(LossyCase{"copies_2_percent", 0, 2, 0, 4, 0},
                      LossyCase{"drops_1_percent", 1, 0, 0, 1, 0},
                      LossyCase{"damaged_1_dropped_1_copied_2_percent", 1, 2, 1, 5, 1}),
    [](const ::testing::TestParamInfo<LossyCase>& info) { return info.param.name; });

} // namespace misbehaving_bus
