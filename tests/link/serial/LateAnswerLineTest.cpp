// Answers that do not come when asked: a controller that answers after the time-out,
// a line that sends each answer twice, a line that runs one answer behind. Whatever the
// line does, a suspension's record carries its own readings or none, never those of the
// channel read before it; and what was dropped is in the exchange log.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/FakeControllers.h"
#include "link/support/LineControllerPeer.h"
#include "platform/DateTime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;
using zuk::test::LineControllerPeer;

namespace {

using Answer = LineControllerPeer::Answer;

// Three suspensions of three levels on channels 1..3, and each one's readings.
struct Suspension
{
    int channel;
    int number;
    std::vector<int> wholes;
};

constexpr uint8_t kModbusAddress = 4;
constexpr uint8_t kOldFrameAddress = 5;

const std::vector<Suspension> kModbusSuspensions = {
    {1, 1, {11, 12, 13}}, {2, 2, {21, 22, 23}}, {3, 3, {31, 32, 33}}};
const std::vector<Suspension> kOldFrameSuspensions = {
    {1, 40, {51, 52, 53}}, {2, 41, {61, 62, 63}}, {3, 42, {71, 72, 73}}};

struct LineCase
{
    const char* name;
    bool oldFrame;
    Answer how;
    int lateMs;
    int gapMs;
    int answerTimeoutMs;
    // Every reading is bound to arrive in its time: each record must hold its own.
    bool allRead;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateAnswerLine : public ::testing::TestWithParam<LineCase>
{
protected:
    void SetUp() override
    {
        const LineCase& c = GetParam();
        ASSERT_TRUE(peer.isOpen());
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, c.answerTimeoutMs);
        ctx.settings.measureWait = 0; // the readings wait the same time-out

        comm.SetCommPort(QString::fromStdString(peer.linkPath()));
        comm.SetReadTimeout(20);
        if (c.oldFrame)
            ServeOldFrameController();
        else
            ServeA1();
        peer.answerReadings(c.how, c.lateMs, c.gapMs);
        ASSERT_TRUE(comm.StartComm());
    }

    // A ЗУК-А1, running, with the suspensions' numbers in its table and their readings on
    // the channels' register pages.
    void ServeA1()
    {
        ctx.devices.add(kModbusAddress, 1);
        peer.setSlaveId(0x80, 0xFF);
        peer.setRegisters(0x0049, {0x8000});
        std::vector<uint16_t> table(14, 0xFF00);
        for (const Suspension& s : kModbusSuspensions) {
            table[s.channel - 1] = uint16_t(((s.number - 1) << 8) | 0x10);
            std::vector<uint16_t> readings;
            for (int w : s.wholes)
                readings.push_back(Reading(w));
            peer.setRegisters(s.channel << 8, readings);
            ctx.levels.levelCount[s.number] = 3;
        }
        peer.setRegisters(0x004A, table);
    }

    // An old-frame controller (base number 40), silent to Modbus.
    void ServeOldFrameController()
    {
        ctx.devices.add(kOldFrameAddress, 40);
        std::vector<uint8_t> table(12, 0xFF);
        for (const Suspension& s : kOldFrameSuspensions) {
            table[s.channel - 1] = uint8_t(s.number - 40);
            peer.setOldChannel(s.channel, std::vector<uint8_t>(s.wholes.begin(), s.wholes.end()),
                               0x10);
            ctx.levels.levelCount[s.number] = 3;
        }
        peer.setOldTable(table, 3);
    }

    const std::vector<Suspension>& Suspensions() const
    {
        return GetParam().oldFrame ? kOldFrameSuspensions : kModbusSuspensions;
    }

    QTemporaryDir dir;
    QString path;
    LineControllerPeer peer{dir.filePath("controller").toStdString(),
                            GetParam().oldFrame ? kOldFrameAddress : kModbusAddress};
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
};

TEST_P(LateAnswerLine, ARecordHoldsItsOwnReadingsOrNone)
{
    const LineCase& c = GetParam();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cycle.Timer1OnTick();
        DataFileImage img;
        ASSERT_TRUE(ReadDataFile(path, img));
        int read = 0;
        for (const Suspension& s : Suspensions()) {
            const TSBDataRecord& r = img.records[s.number];
            for (int j = 0; j < 3; ++j) {
                const bool none = r.whole[j] == -128 && (r.status[j] == 0xFD || r.time == 0.0);
                EXPECT_TRUE(none || r.whole[j] == s.wholes[j])
                    << "suspension " << s.number << " sensor " << j + 1 << " shows "
                    << int(r.whole[j]);
                read += none ? 0 : 1;
            }
        }
        // A line that copies shows it in the first cycle, whose copied channels may then be
        // dropped (a copy cannot be told from a channel that measures alike until the line
        // has been seen copying); from the next cycle on every channel is read.
        if (c.allRead && round > 0) {
            EXPECT_EQ(read, 9);
        }
    }
    // What was dropped, or not taken for doubt, is logged as such (a line one answer behind
    // sends nothing to drop: its frames are refused by the checks).
    if (c.how != Answer::Previous) {
        EXPECT_FALSE(view.lineEvents.filter(QStringLiteral("отброшен")).isEmpty() &&
                     view.lineEvents.filter(QStringLiteral("не принят")).isEmpty())
            << view.lineEvents.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateAnswerLine,
    ::testing::Values(
        // Answers 600 ms after a request that waits 500 ms.
        LineCase{"modbus_late", false, Answer::Late, 600, 0, 500, false},
        LineCase{"old_frame_late", true, Answer::Late, 600, 0, 500, false},
        // Each answer twice, 150 ms apart; the second copy comes before the next answer.
        LineCase{"modbus_twice", false, Answer::Twice, 300, 150, 2000, true},
        LineCase{"old_frame_twice", true, Answer::Twice, 300, 150, 2000, true},
        // Each reading answered with the answer to the request before it.
        LineCase{"modbus_previous", false, Answer::Previous, 0, 0, 500, false},
        LineCase{"old_frame_previous", true, Answer::Previous, 0, 0, 500, false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace
