// Resistive controllers on the line whose device map gives a channel a suspension type
// the controller's measurements cannot be turned into temperatures for: the ЗУК-Н1-40
// (slave ID 0x81) with copper chains (ТС-Ж) and thermocouples (ТС-Л), the ЗУК-Н1-50
// (0x83) with single sensors (Д) and thermocouples. Such a channel is published as "no
// data", never as a short circuit of the suspension; a channel of a converted type on the
// same controller still gives its temperatures. The controller is played by libmodbus on
// a pseudo-terminal, its resistances encoded as the controllers send them: two registers
// per value, the low 24 bits of their 32 in thousandths of an ohm, high byte first.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/LinkTestSupport.h"
#include "link/support/ModbusRtuPeer.h"
#include "link/support/PtyRelay.h"
#include "platform/DateTime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace zuk;
using namespace zuktest;
using zuk::test::ModbusRtuPeer;
using zuk::test::PtyRelay;

namespace {

constexpr uint8_t kResistiveAddress = 6;
// A ceiling for every answer, never a measurement.
constexpr int kAnswerCeilingMs = 5000;
constexpr int kLevels = 3;

// R1..R11 of one channel as the controller's registers 0x8400 + (c - 1) × 22 hold them.
std::vector<uint16_t> ResistanceRegisters(const std::vector<double>& ohms)
{
    std::vector<uint16_t> regs;
    for (double r : ohms) {
        const auto milliohms = static_cast<uint32_t>(std::llround(r * 1000.0));
        regs.push_back(static_cast<uint16_t>((milliohms >> 16) & 0xFF));
        regs.push_back(static_cast<uint16_t>(milliohms & 0xFFFF));
    }
    return regs;
}

struct ChannelCase
{
    uint8_t type;
    bool converted;
};

struct ModelCase
{
    const char* name;
    uint8_t slaveId;
    uint8_t model;
    std::vector<ChannelCase> channels; // channel 1, 2, ...
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnconvertedChannels : public ::testing::TestWithParam<ModelCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.isOpen());
        ASSERT_TRUE(peer.isOpen()) << modbus_strerror(errno);
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        WireLineCycle(cycle, ctx, view, clock, transport, path, kAnswerCeilingMs);
        comm.SetCommPort(QString::fromStdString(relay.portName()));
        comm.SetReadTimeout(20);
    }

    QTemporaryDir dir;
    QString path;
    PtyRelay relay;
    ModbusRtuPeer peer{relay.peerName(), kResistiveAddress, 0x8500};
    TComm32e comm;
    CommTransport transport{comm};
    platform::ManualClock clock{46001.25};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
};

TEST_P(UnconvertedChannels, AreNoDataAndNeverAShortCircuit)
{
    const ModelCase c = GetParam();
    // Every channel measures the same healthy chain: 0 °C at each of the three levels of a
    // "100M" ТС-05К chain (sensor resistances of 100 ohm behind leads of 5).
    const std::vector<double> healthy{110, 5, 110, 5, 110, 5, 0, 0, 0, 0, 0};
    peer.setSlaveId(c.slaveId, 0xFF);
    peer.setRegisters(0x0049, {0x0000});
    ZukMapRecord& rec = *ctx.map.record(kResistiveAddress);
    rec.numbers.fill(-1);
    for (size_t k = 0; k < c.channels.size(); ++k) {
        const int number = 10 + int(k);
        rec.numbers[k] = static_cast<int16_t>(number);
        rec.types[k] = c.channels[k].type;
        rec.grads[k] = 2;   // "100M"
        rec.rc[k] = 1000.0; // 1 ohm per copper segment
        ctx.levels.levelCount[number] = kLevels;
        // The last value, beyond the chain's levels, differs from channel to channel: an
        // answer equal to one just taken for another request is dropped as a copy.
        std::vector<double> ohms = healthy;
        ohms.back() = double(k + 1);
        peer.setRegisters(0x8400 + int(k) * 22, ResistanceRegisters(ohms));
    }
    rec.recount(kResistiveAddress);
    peer.start();
    ctx.devices.add(kResistiveAddress, 1);
    ASSERT_TRUE(comm.StartComm());

    cycle.Timer1OnTick();

    ASSERT_EQ(ctx.devices.devices[0].model, c.model);
    for (const ExchangeRecord& r : view.exchanges)
        EXPECT_EQ(r.result, ResultOk) << r.operation;
    DataFileImage image;
    ASSERT_TRUE(ReadDataFile(path, image));
    EXPECT_EQ(image.header[kResistiveAddress], 0);
    for (size_t k = 0; k < c.channels.size(); ++k) {
        SCOPED_TRACE("channel " + std::to_string(k + 1) + " of type " +
                     std::to_string(c.channels[k].type));
        const TSBDataRecord& r = image.records[10 + k];
        EXPECT_EQ(r.address, kResistiveAddress);
        EXPECT_EQ(r.channel, k + 1);
        EXPECT_EQ(r.state, 0) << "a channel nothing converts is no suspension fault";
        const int n = c.channels[k].type == TypeSingle ? 1 : kLevels;
        for (int j = 0; j < n; ++j) {
            if (c.channels[k].converted) {
                EXPECT_EQ(r.status[j], 0) << "sensor " << j;
                EXPECT_EQ(r.whole[j], 0) << "sensor " << j;
            } else {
                EXPECT_EQ(r.status[j], SensorNoData) << "sensor " << j;
                EXPECT_EQ(r.whole[j], -128) << "sensor " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, UnconvertedChannels,
    ::testing::Values(
        ModelCase{
            "N1_40", 0x81, 228, {{TypeCopper, false}, {TypeThermocouple, false}, {Type05K, true}}},
        ModelCase{
            "N1_50", 0x83, 229, {{TypeSingle, false}, {TypeThermocouple, false}, {Type05K, true}}}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

} // namespace
