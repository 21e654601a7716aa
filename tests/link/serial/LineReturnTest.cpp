// A line that goes and comes back: the far end of the pseudo-terminal is closed during
// polling, or the port is not there when the line is put to use. The loss is logged once,
// the port is tried again as each cycle starts, and the controller is polled again in the
// first cycle after the line is back, without anyone touching the program.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/FakeControllers.h"
#include "link/support/LineControllerPeer.h"
#include "platform/DateTime.h"
#include "support/EventWait.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;
using testing_support::WaitUntil;
using zuk::test::LineControllerPeer;

namespace {

constexpr uint8_t kAddress = 4;
// How long the cycle waits for each answer: seconds where the controller's thread is to
// answer (a loaded machine may hold it back), a short wait where nobody is there to. Not
// longer: after the line's return the cycle first lets the line stay quiet for as long as
// a late answer to the last unanswered request could still come.
constexpr int kAnsweredWaitMs = 3000;
constexpr int kAwayWaitMs = 300;

class LineReturn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, kAnsweredWaitMs);
        ctx.settings.measureWait = 0;
        comm.SetCommPort(dir.filePath("controller"));
        comm.SetReadTimeout(20);
        ctx.devices.add(kAddress, 1);
        ctx.levels.levelCount[1] = 2;
    }

    // A ЗУК-А1 with suspension 1 (two levels) on channel 1, reading `first` and first + 1.
    void Serve(LineControllerPeer& peer, int first)
    {
        peer.setSlaveId(0x80, 0xFF);
        peer.setRegisters(0x0049, {0x8000});
        std::vector<uint16_t> table(14, 0xFF00);
        table[0] = 0x0010;
        peer.setRegisters(0x004A, table);
        peer.setRegisters(0x0100, {Reading(first), Reading(first + 1)});
    }

    // A cycle over the line while the controller answers, or while it is away.
    void AnsweredCycle()
    {
        ctx.settings.waitTimeout = kAnsweredWaitMs;
        cycle.Timer1OnTick();
    }
    void AwayCycle()
    {
        ctx.settings.waitTimeout = kAwayWaitMs;
        cycle.Timer1OnTick();
    }

    int PublishedReading()
    {
        DataFileImage img;
        EXPECT_TRUE(ReadDataFile(path, img));
        return img.records[1].whole[0];
    }
    QStringList Logged(const char* text) const
    {
        return view.lineEvents.filter(QString::fromUtf8(text));
    }

    QTemporaryDir dir;
    QString path;
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
};

TEST_F(LineReturn, AFarEndClosedDuringPollingIsReopenedWhenItIsBack)
{
    auto peer =
        std::make_unique<LineControllerPeer>(dir.filePath("controller").toStdString(), kAddress);
    Serve(*peer, 20);
    ASSERT_EQ(transport.Open(), QString());
    AnsweredCycle();
    ASSERT_EQ(PublishedReading(), 20);

    // The far end goes while the cycle waits for the controller's answers.
    QTimer::singleShot(0, [&] { peer->hangUp(); });
    AwayCycle();
    ASSERT_TRUE(WaitUntil([&] { return !transport.Problem().isEmpty(); }));
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(Logged("связь потеряна").size(), 1) << view.lineEvents.join('\n').toStdString();

    // Still away: each cycle tries the port, and the log hears of it no more.
    AwayCycle();
    AwayCycle();
    EXPECT_FALSE(transport.Problem().isEmpty());
    EXPECT_EQ(view.lineEvents.size(), 1) << view.lineEvents.join('\n').toStdString();

    // Back, with new readings: the next cycle publishes them.
    Serve(*peer, 30);
    ASSERT_TRUE(peer->comeBack());
    AnsweredCycle();
    EXPECT_EQ(PublishedReading(), 30);
    EXPECT_TRUE(transport.Problem().isEmpty());
    EXPECT_EQ(Logged("открыт снова").size(), 1) << view.lineEvents.join('\n').toStdString();
}

TEST_F(LineReturn, APortMissingWhenPutToUseIsOpenedOnceItIsThere)
{
    const QString problem = transport.Open();
    EXPECT_TRUE(problem.contains(dir.filePath("controller"))) << problem.toStdString();
    AwayCycle();
    AwayCycle();
    EXPECT_EQ(view.lineEvents.size(), 1) << view.lineEvents.join('\n').toStdString();
    EXPECT_EQ(Logged("не открыт").size(), 1);

    LineControllerPeer peer(dir.filePath("controller").toStdString(), kAddress);
    Serve(peer, 40);
    AnsweredCycle();
    EXPECT_EQ(PublishedReading(), 40);
    EXPECT_TRUE(transport.Problem().isEmpty());
}

} // namespace
