// Controllers and lines that misbehave in the ways a plant's do: answers late on every read
// (a radio or network converter), late on one read only, a line one answer behind, a line
// that sends every answer twice. Whatever they do, a suspension's record holds its own
// channel's readings of this cycle or "no data", never a neighbour's or an older cycle's.
// The controller changes a byte of every answer that is not published, as a measuring
// controller does, so that no answer repeats another byte for byte.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/FakeControllers.h"
#include "link/support/LineControllerPeer.h"
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace zuk;
using namespace zuktest;
using zuk::test::LineControllerPeer;

// Named: its helpers share a unity batch with the other line tests'.
namespace misbehaving_line {

using Answer = LineControllerPeer::Answer;

constexpr uint8_t kN1Address = 7;
constexpr uint8_t kOldFrameAddress = 5;
constexpr int kOldFrameBase = 40;
// The program's own: the least answer time-out and the measuring time of a reading.
constexpr int kWaitTimeoutMs = 250;
constexpr int kMeasureWaitMs = 250;
// The controller answers this long after a request, as one on a line of 9600 bit/s does.
constexpr int kTurnaroundMs = 40;
// The answer time-out of a channel read.
constexpr int kT = kWaitTimeoutMs + kMeasureWaitMs;
constexpr int kSensors = 4; // of the six a ЗУК-Н1 channel answers

// Sensor j of channel c reads this in the given cycle.
int Whole(int channel, int sensor, bool alike, int round)
{
    return (alike ? 15 : 5 * channel + sensor) + 20 * round;
}

// A line with one controller on a pseudo-terminal, polled by the program's own cycle.
class MisbehavingLineBase
{
protected:
    // The first `alikeChannels` channels answer byte for byte alike.
    void Wire(bool oldFrame, int channels, int alikeChannels)
    {
        oldFrame_ = oldFrame;
        channels_ = channels;
        alikeChannels_ = alikeChannels;
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, kWaitTimeoutMs);
        ctx.settings.requestCount = 3;
        ctx.settings.measureWait = kMeasureWaitMs;
        comm.SetCommPort(QString::fromStdString(peer->linkPath()));
        comm.SetReadTimeout(20);
        peer->setTurnaround(kTurnaroundMs);
        if (oldFrame)
            ServeOldFrame();
        else
            ServeN1();
        ASSERT_TRUE(comm.StartComm());
    }

    // A ЗУК-Н1 (225): channels from the device map, six registers a channel from register 0,
    // of which the last two are no sensor's.
    void ServeN1()
    {
        ctx.devices.add(kN1Address, 1);
        peer->setRegisters(0x0049, {0x0000});
        peer->setReadingRegisters(0, 6 * 12 - 1);
        ZukMapRecord& rec = *ctx.map.record(kN1Address);
        rec.numbers.fill(-1);
        std::set<int> unpublished;
        for (int c = 1; c <= channels_; ++c) {
            if (!Alike(c))
                unpublished.insert((c - 1) * 6 + 5);
            rec.numbers[c - 1] = int16_t(Number(c));
            rec.types[c - 1] = TypeDigital;
            ctx.levels.levelCount[Number(c)] = kSensors;
        }
        rec.recount(kN1Address);
        peer->varyRegisters(unpublished);
        SetReadings(0);
    }

    // What the channels measure in the given cycle.
    void SetReadings(int round)
    {
        round_ = round;
        for (int c = 1; c <= channels_; ++c) {
            if (oldFrame_) {
                std::vector<uint8_t> wholes;
                for (int j = 0; j < kSensors; ++j)
                    wholes.push_back(uint8_t(Whole(c, j, Alike(c), round)));
                peer->setOldChannel(c, wholes, 0x10);
                continue;
            }
            std::vector<uint16_t> regs;
            for (int j = 0; j < 6; ++j)
                regs.push_back(Reading(j < kSensors ? Whole(c, j, Alike(c), round) : 0));
            peer->setRegisters((c - 1) * 6, regs);
        }
    }

    // An old-frame controller (160), silent to Modbus: sixteen data bytes a channel, of which
    // the last is no sensor's.
    void ServeOldFrame()
    {
        ctx.devices.add(kOldFrameAddress, kOldFrameBase);
        std::vector<uint8_t> table(12, 0xFF);
        for (int c = 1; c <= channels_; ++c) {
            table[c - 1] = uint8_t(Number(c) - kOldFrameBase);
            ctx.levels.levelCount[Number(c)] = kSensors;
        }
        peer->setOldTable(table, uint8_t(channels_));
        if (alikeChannels_ == 0)
            peer->varyOldDataByte(15);
        SetReadings(0);
    }

    int Number(int channel) const { return (oldFrame_ ? kOldFrameBase : 0) + channel; }
    bool Alike(int channel) const { return channel <= alikeChannels_; }

    // Checks every record after a cycle; returns how many channels this cycle read. A record
    // this cycle did not write keeps what an earlier cycle wrote, whose time it carries.
    int CheckRecords()
    {
        DataFileImage img;
        EXPECT_TRUE(ReadDataFile(path, img));
        int read = 0;
        for (int c = 1; c <= channels_; ++c) {
            const TSBDataRecord& r = img.records[Number(c)];
            const bool none = r.whole[0] == -128 && (r.status[0] == 0xFD || r.time == 0.0);
            const auto written = std::find(cycleTimes_.begin(), cycleTimes_.end(), r.time);
            EXPECT_TRUE(none || written != cycleTimes_.end()) << "channel " << c;
            const int round = int(written - cycleTimes_.begin());
            for (int j = 0; j < kSensors && !none && written != cycleTimes_.end(); ++j) {
                EXPECT_EQ(r.whole[j], Whole(c, j, Alike(c), round))
                    << "channel " << c << " sensor " << j << " of the cycle " << round;
            }
            read += !none && round == round_ ? 1 : 0;
        }
        return read;
    }

    // The next cycle measures other temperatures, at another time.
    void NextCycle(int round)
    {
        clock.advanceMs(60000);
        cycleTimes_.push_back(clock.now());
        SetReadings(round);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<LineControllerPeer> peer;
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
    bool oldFrame_ = false;
    int alikeChannels_ = 0;
    int channels_ = 0;
    int round_ = 0;
    std::vector<double> cycleTimes_;
};

struct LineCase
{
    const char* name;
    bool oldFrame;
    Answer how;
    double lateT; // in channel answer time-outs
    int gapMs;
    // Channels the second cycle must read (of four).
    int mustRead;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class MisbehavingLine : public MisbehavingLineBase, public ::testing::TestWithParam<LineCase>
{
protected:
    void SetUp() override
    {
        const LineCase& c = GetParam();
        peer = std::make_unique<LineControllerPeer>(dir.filePath("controller").toStdString(),
                                                    c.oldFrame ? kOldFrameAddress : kN1Address);
        ASSERT_TRUE(peer->isOpen());
        Wire(c.oldFrame, 4, 0);
        peer->answerReadings(c.how, int(c.lateT * kT), c.gapMs);
    }
};

TEST_P(MisbehavingLine, ARecordHoldsItsOwnChannelsReadingsOfThisCycleOrNone)
{
    const LineCase& c = GetParam();
    // Two cycles: what the first leaves on the line must not reach the second's records.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Every cycle measures other temperatures: an older cycle's answer cannot pass.
        NextCycle(round);
        cycle.Timer1OnTick();
        if (getenv("DEBUG_LINE"))
            fprintf(stderr, "%s\n----\n", view.TakeLog().c_str());
        const int read = CheckRecords();
        if (round > 0) {
            EXPECT_GE(read, c.mustRead) << view.lineEvents.join('\n').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingLine,
    ::testing::Values(LineCase{"n1_late_1_2T", false, Answer::Late, 1.2, 0, 0},
                      LineCase{"n1_late_2_2T", false, Answer::Late, 2.2, 0, 0},
                      LineCase{"n1_late_3_2T", false, Answer::Late, 3.2, 0, 0},
                      LineCase{"n1_late_5T", false, Answer::Late, 5, 0, 0},
                      LineCase{"n1_late_10T", false, Answer::Late, 10, 0, 0},
                      LineCase{"n1_late_first", false, Answer::LateFirst, 3.2, 0, 0},
                      LineCase{"n1_behind", false, Answer::Previous, 0, 0, 0},
                      LineCase{"n1_copies_50", false, Answer::Twice, 0, 50, 4},
                      LineCase{"n1_copies_150", false, Answer::Twice, 0, 150, 4},
                      LineCase{"n1_copies_300", false, Answer::Twice, 0, 300, 4},
                      LineCase{"n1_again_50", false, Answer::Again, 0, 50, 4},
                      LineCase{"n1_again_150", false, Answer::Again, 0, 150, 4},
                      LineCase{"n1_again_300", false, Answer::Again, 0, 300, 4},
                      LineCase{"old_late_1_2T", true, Answer::Late, 1.2, 0, 0},
                      LineCase{"old_late_2_2T", true, Answer::Late, 2.2, 0, 0},
                      LineCase{"old_late_3_2T", true, Answer::Late, 3.2, 0, 0},
                      LineCase{"old_late_5T", true, Answer::Late, 5, 0, 0},
                      LineCase{"old_late_10T", true, Answer::Late, 10, 0, 0},
                      LineCase{"old_late_first", true, Answer::LateFirst, 3.2, 0, 0},
                      LineCase{"old_behind", true, Answer::Previous, 0, 0, 0},
                      LineCase{"old_copies_50", true, Answer::Twice, 0, 50, 4},
                      LineCase{"old_copies_150", true, Answer::Twice, 0, 150, 4},
                      LineCase{"old_copies_300", true, Answer::Twice, 0, 300, 4},
                      LineCase{"old_again_50", true, Answer::Again, 0, 50, 4},
                      LineCase{"old_again_150", true, Answer::Again, 0, 150, 4},
                      LineCase{"old_again_300", true, Answer::Again, 0, 300, 4}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Twelve channels whose answers are byte for byte alike (an empty silo at one temperature),
// or half of them, are all read with the requests of twelve that differ: an alike answer
// could be a copy, but the controller's own answer, if it was one, comes within the time its
// answers take, and no sync is asked for it.
class TwelveChannelRig : public MisbehavingLineBase
{
public:
    struct Run
    {
        int requests = 0;
        qint64 cycleMs = 0;
    };

    Run Poll(int alikeChannels)
    {
        peer = std::make_unique<LineControllerPeer>(dir.filePath("controller").toStdString(),
                                                    kN1Address);
        Wire(false, 12, alikeChannels);
        NextCycle(0);
        cycle.Timer1OnTick(); // identifies
        const int before = peer->requests();
        NextCycle(1);
        QElapsedTimer timer;
        timer.start();
        cycle.Timer1OnTick();
        const Run run{peer->requests() - before, timer.elapsed()};
        EXPECT_EQ(CheckRecords(), 12) << view.TakeLog();
        return run;
    }
};

TEST(AlikeChannels, ArePolledWithTheRequestsOfChannelsThatDiffer)
{
    const TwelveChannelRig::Run differ = TwelveChannelRig().Poll(0);
    for (const int alikeChannels : {12, 6}) {
        SCOPED_TRACE(alikeChannels);
        const TwelveChannelRig::Run alike = TwelveChannelRig().Poll(alikeChannels);
        std::printf("twelve channels: %lld ms when they differ, %lld ms when %d are alike "
                    "(x%.2f)\n",
                    static_cast<long long>(differ.cycleMs), static_cast<long long>(alike.cycleMs),
                    alikeChannels,
                    double(alike.cycleMs) / double(std::max<qint64>(1, differ.cycleMs)));
        EXPECT_EQ(differ.requests, 14) << "the state, twelve channels and the closing sync";
        EXPECT_EQ(alike.requests, differ.requests);
    }
}

} // namespace misbehaving_line
