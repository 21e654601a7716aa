// The link engine over the real serial path: the poll cycle and the exchange write
// through the serial port component to a pseudo-terminal, where a controller played by
// libmodbus answers (through a relay that can spoil or hold its replies).
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/FakeControllers.h"
#include "link/support/ModbusRtuPeer.h"
#include "link/support/PtyRelay.h"
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace zuk;
using namespace zuktest;
using zuk::test::ModbusRtuPeer;
using zuk::test::PtyRelay;

namespace {

constexpr uint8_t kPeerAddress = 4;
// How long an exchange waits for the peer's answer, and the tests for what is to come: a
// ceiling, never a measurement (a loaded machine or a sanitizer build may be slow).
constexpr int kCeilingMs = 5000;

class SerialLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.isOpen());
        ASSERT_TRUE(peer.isOpen()) << modbus_strerror(errno);
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, kCeilingMs);

        comm.SetCommPort(QString::fromStdString(relay.portName()));
        comm.SetReadTimeout(20);
        ServeA1();
    }

    // A ЗУК-А1 (slave ID 0x80, running): state word 0x8000, suspension 1 (3 levels) on
    // channel 1, suspension 6 (6 levels) on channel 2.
    void ServeA1()
    {
        peer.setSlaveId(0x80, 0xFF);
        peer.setRegisters(0x0049, {0x8000});
        std::vector<uint16_t> table(14, 0xFF00);
        table[0] = 0x0010;
        table[1] = 0x0510;
        peer.setRegisters(0x004A, table);
        peer.setRegisters(0x0100, {Reading(20, 128), Reading(21), Reading(22)});
        peer.setRegisters(0x0200,
                          {Reading(1), Reading(2), Reading(3), Reading(4), Reading(5), Reading(6)});
        ctx.levels.levelCount[1] = 3;
        ctx.levels.levelCount[6] = 6;
        peer.start();
    }

    DataFileImage Read()
    {
        DataFileImage image;
        EXPECT_TRUE(ReadDataFile(path, image));
        return image;
    }

    QTemporaryDir dir;
    QString path;
    PtyRelay relay;
    ModbusRtuPeer peer{relay.peerName(), kPeerAddress, 0x0300};
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
};

TEST_F(SerialLink, ReadingsOfAControllerArriveInTheDataFile)
{
    ctx.devices.add(kPeerAddress, 1);
    ASSERT_TRUE(comm.StartComm());
    cycle.Timer1OnTick();

    EXPECT_EQ(ctx.devices.devices[0].model, 161);
    // Identification, state, table, two channels, and the slave ID again: its answer
    // confirms the second channel's readings.
    ASSERT_EQ(view.exchanges.size(), 6u);
    for (const ExchangeRecord& r : view.exchanges)
        EXPECT_EQ(r.result, ResultOk) << r.operation;
    EXPECT_EQ(peer.served(), 6);

    const DataFileImage img = Read();
    EXPECT_EQ(img.header[kPeerAddress], 0);
    const TSBDataRecord& a = img.records[1];
    EXPECT_EQ(a.address, kPeerAddress);
    EXPECT_EQ(a.model, 161);
    EXPECT_EQ(a.channel, 1);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.time, 46000.5);
    EXPECT_EQ((std::vector<int>(a.whole.begin(), a.whole.begin() + 3)),
              (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(a.fraction[0], 128);
    const TSBDataRecord& b = img.records[6];
    EXPECT_EQ(b.channel, 2);
    EXPECT_EQ((std::vector<int>(b.whole.begin(), b.whole.begin() + 6)),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(SerialLink, APortThatIsNotOpenGivesThePortError)
{
    ctx.devices.add(kPeerAddress, 1);
    MakeReadRequest(ctx.frames.modbusRequest.data(), kPeerAddress, 0x00, 0x49, 0, 1);
    ZukExchange& ex = cycle.exchange();
    EXPECT_FALSE(ex.RequestDevice(0, OpState, 161));
    EXPECT_EQ(ex.LastResult(), ResultPort);
    EXPECT_EQ(peer.served(), 0);
}

struct FaultCase
{
    const char* name;
    uint8_t address; // the peer answers only its own
    PtyRelay::Reply reply;
    int result;
    // The wait for an answer: short where none comes, a ceiling where a damaged one must
    // arrive to be judged.
    int waitMs;
    size_t exchanges; // what the cycle tries before it gives the device up
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialLinkFault : public SerialLink, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(SerialLinkFault, TheDeviceFailsWithTheExchangeResult)
{
    const FaultCase c = GetParam();
    ctx.devices.add(c.address, 1);
    ctx.settings.waitTimeout = c.waitMs;
    relay.setReplyAction(c.reply);
    ASSERT_TRUE(comm.StartComm());
    cycle.Timer1OnTick();

    ASSERT_EQ(view.exchanges.size(), c.exchanges);
    for (const ExchangeRecord& r : view.exchanges)
        EXPECT_EQ(r.result, c.result) << r.operation;
    EXPECT_EQ(ctx.devices.devices[0].state, c.result);
    EXPECT_EQ(Read().header[c.address], c.result);
    EXPECT_EQ(cycle.exchange().Counters().crc,
              c.result == ResultCrc ? int(view.exchanges.size()) : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLinkFault,
                         ::testing::Values(FaultCase{"silent_peer", kPeerAddress + 1,
                                                     PtyRelay::Reply::Pass, ResultNoAnswer, 150, 3},
                                           FaultCase{"damaged_crc", kPeerAddress,
                                                     PtyRelay::Reply::Corrupt, ResultCrc, 2000, 2}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return info.param.name;
                         });

struct LateCase
{
    const char* name;
    int pauseMs;       // from the late answer to the next request
    bool nextAnswered; // the peer answers the next request
    int result;
    int received; // bytes taken as the next answer
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateAnswer : public SerialLink, public ::testing::WithParamInterface<LateCase>
{
};

TEST_P(LateAnswer, ALateAnswerIsNotTakenForTheNextRequest)
{
    const LateCase c = GetParam();
    ctx.devices.add(kPeerAddress, 1);
    comm.SetReadTimeout(80);
    ASSERT_TRUE(comm.StartComm());
    ZukExchange& ex = cycle.exchange();

    // The state request: its answer is held back past the time-out.
    relay.setReplyAction(PtyRelay::Reply::Hold);
    MakeReadRequest(ctx.frames.modbusRequest.data(), kPeerAddress, 0x00, 0x49, 0, 1);
    ex.SetAnswerTimeout(100);
    EXPECT_FALSE(ex.RequestDevice(0, OpState, 161));
    EXPECT_EQ(ex.LastResult(), ResultNoAnswer);
    QElapsedTimer t;
    t.start();
    while (relay.replies() < 1 && t.elapsed() < kCeilingMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    // It comes now: 20 ms before the next request it is still being gathered (the read
    // time-out is 80 ms); 200 ms before, it has been posted as a block.
    relay.setReplyAction(c.nextAnswered ? PtyRelay::Reply::Pass : PtyRelay::Reply::Drop);
    ASSERT_EQ(relay.releaseHeld(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));

    MakeReadRequest(ctx.frames.modbusRequest.data(), kPeerAddress, 0x00, 0x4A, 0, 14);
    ex.SetAnswerTimeout(c.nextAnswered ? kCeilingMs : 300);
    ex.RequestDevice(0, OpTable14, 161);
    EXPECT_EQ(ex.LastResult(), c.result);
    EXPECT_EQ(ex.LastReceived().size(), c.received);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateAnswer,
    ::testing::Values(LateCase{"gathered_then_answered", 20, true, ResultOk, 33},
                      LateCase{"gathered_then_silent", 20, false, ResultNoAnswer, 0},
                      LateCase{"posted_then_answered", 200, true, ResultOk, 33},
                      LateCase{"posted_then_silent", 200, false, ResultNoAnswer, 0}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return info.param.name; });

} // namespace
