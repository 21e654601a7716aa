// The suspension table of each controller model: read from the controller (old frame,
// 14 and 24 registers) or taken from the device map, and the cold junction of the
// thermocouple controller.

#include "link/support/FakeControllers.h"

#include <cmath>
#include <vector>

using namespace zuk;
using namespace zuktest;

namespace {

// Marker values that ReadDeviceMap never produces here, so any channel still holding them was not
// written.
constexpr int16_t kUntouched = 555;
constexpr int16_t kUntouchedState = 0x55;

class DeviceMapTest : public ProtocolsTest
{
protected:
    // Adds a device at bus address 4 with device state 0 and every channel marked untouched.
    // Returns its index in the device table.
    int AddMarked(uint8_t model, int baseNumber)
    {
        const int i = AddDevice(4, model, baseNumber);
        Device(i).state = 0;
        for (ChannelEntry& ch : Device(i).channels) {
            ch.number = kUntouched;
            ch.state = kUntouchedState;
        }
        return i;
    }
    // The first `channels` channel numbers of device i, in order, for comparing with whole
    // expected vectors.
    std::vector<int> Numbers(int i, int channels)
    {
        std::vector<int> out;
        for (int k = 0; k < channels; ++k)
            out.push_back(Device(i).channels[k].number);
        return out;
    }
};

// In the old-frame cases, each table byte plus the base 100 is a suspension number, and 0xFF
// stands for an empty channel (-1). The status byte counts non-empty entries: in "empty channel
// first" the empty entry is written as -1, and the scan goes on to 101 before it stops at one.
TEST_F(DeviceMapTest, TheOldFrameTableIsCountedUpToItsStatusByte)
{
    const int u = kUntouched;
    const struct
    {
        const char* name;
        std::vector<uint8_t> table;
        uint8_t entries;
        int count;
        std::vector<int> numbers;
    } cases[] = {
        {"every channel",
         {0, 1, 0xFF, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         12,
         11,
         {100, 101, -1, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
        {"two entries",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         2,
         2,
         {100, 101, u, u, u, u, u, u, u, u, u, u}},
        // A channel the table now reports as empty loses its old number.
        {"empty channel first", {0xFF, 1, 2, 3}, 1, 1, {-1, 101, u, u, u, u, u, u, u, u, u, u}},
        {"no entries", {0, 1, 2}, 0, 0, {u, u, u, u, u, u, u, u, u, u, u, u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Table, written frames and bus controller are replaced per case, so each case sees one
        // request and its own table.
        ctx.devices = DeviceTable{};
        line.written.clear();
        const int i = AddMarked(160, 100);
        FakeController& fc = bus.add(4);
        fc.oldFrame = true;
        fc.oldTable = c.table;
        fc.oldTableStatus = c.entries;
        // The return value is the count of non-empty entries. In "every channel", 12 entries with
        // one 0xFF give 11.
        EXPECT_EQ(p.ReadDeviceMap(i), c.count);
        EXPECT_EQ(Numbers(i, 12), c.numbers);
        EXPECT_EQ(Requests(), QStringList{"old:BE"});
        EXPECT_EQ(p.lastTableDevice, i);
    }
}

// Each register's high byte plus the base 10 is the suspension number, with 0xFF meaning empty.
// The low byte becomes the channel state. For example, 0x0540 gives 15 with state 0x40, 0xFE00
// gives 264 with state 0, and 0x17E0 gives 33 with state 0xE0.
TEST_F(DeviceMapTest, ModbusTablesGiveNumbersAndChannelStatusBytes)
{
    const struct
    {
        uint8_t model;
        int channels;
        std::vector<uint16_t> registers;
        int count;
        std::vector<int> numbers; // of the model's channels
        std::vector<int> states;
    } cases[] = {
        {161,
         14,
         {0x0010, 0xFF40, 0x0540, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00,
          0xFF00, 0xFF00, 0xFE00},
         3,
         {10, -1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 264},
         {0x10, 0x40, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {165,
         14,
         {0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00,
          0xFF00, 0xFF00, 0x00E0},
         1,
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 10},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0}},
        {177,
         24,
         {0x0010, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00,
          0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00,
          0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0x17E0},
         2,
         {10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 33},
         {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.model));
        ctx.devices = DeviceTable{};
        line.written.clear();
        const int i = AddMarked(c.model, 10);
        bus.add(4).set(0x004A, c.registers);
        EXPECT_EQ(p.ReadDeviceMap(i), c.count);
        // A single function 3 read of the table register, one register per channel: 14 for models
        // 161 and 165, and 24 for 177.
        EXPECT_EQ(Requests(), QStringList{QStringLiteral("3:004A/%1").arg(c.channels)});
        EXPECT_EQ(Numbers(i, c.channels), c.numbers);
        for (int k = 0; k < c.channels; ++k)
            EXPECT_EQ(Device(i).channels[k].state, c.states[k]) << "channel " << k;
        // Channels beyond the model's own stay as they were.
        EXPECT_EQ(Device(i).channels[c.channels].number, kUntouched);
    }
}

// A table of all zero registers, or no answer at all, changes no channel number or state and
// returns 0. Only the device state differs: 0 after the zero table, -1 when silent.
TEST_F(DeviceMapTest, AnAllZeroOrMissingTableLeavesTheChannelsAlone)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "no answer" : "all zero");
        ctx.devices = DeviceTable{};
        const int i = AddMarked(161, 10);
        FakeController& fc = bus.add(4);
        if (silent)
            fc.silentRegisters = {0x004A};
        EXPECT_EQ(p.ReadDeviceMap(i), 0);
        EXPECT_EQ(Numbers(i, 14), std::vector<int>(14, kUntouched));
        EXPECT_EQ(Device(i).channels[0].state, kUntouchedState);
        EXPECT_EQ(Device(i).state, silent ? -1 : 0);
    }
}

TEST_F(DeviceMapTest, MappedModelsTakeTheDeviceMapWithoutAnyExchange)
{
    const struct
    {
        uint8_t model;
        int channels;
        int lastChannel; // the map's second suspension hangs here
    } cases[] = {{225, 12, 11}, {226, 12, 11}, {228, 12, 11}, {229, 12, 11}, {241, 36, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.model));
        ctx.devices = DeviceTable{};
        ctx.map = ZukMapImage{};
        const int i = AddMarked(c.model, 1);
        // The channels are expected to get 0x0010 each, not the device's whole 0x001C.
        Device(i).state = 0x001C; // supply low, sensor open, sensor short
        ZukMapRecord& rec = *ctx.map.record(4);
        rec.numbers.fill(-1);
        rec.numbers[0] = 7;
        rec.numbers[c.lastChannel] = 900;
        rec.recount(4);

        // The numbers come from map record 4, which matches the device's bus address. No frame is
        // written, and the count of 2 is the map's two suspensions.
        EXPECT_EQ(p.ReadDeviceMap(i), 2);
        EXPECT_TRUE(line.written.isEmpty());
        std::vector<int> expected(c.channels, -1);
        expected[0] = 7;
        expected[c.lastChannel] = 900;
        EXPECT_EQ(Numbers(i, c.channels), expected);
        // The sensor bits of the device are the channels' own business.
        for (int k = 0; k < c.channels; ++k)
            EXPECT_EQ(Device(i).channels[k].state, 0x0010) << "channel " << k;
        // Model 241 uses the whole channel array, so the guard skips the check that would index
        // past its end.
        if (c.channels < kMaxChannels) {
            EXPECT_EQ(Device(i).channels[c.channels].number, kUntouched);
        }
    }
}

TEST_F(DeviceMapTest, TheThermocoupleControllerReadsItsColdJunction)
{
    const struct
    {
        const char* name;
        uint16_t reg0; // 1/16 degree
        uint16_t reg1; // 1/256 degree
        double first;
        double second;
        bool referenceFault;
        double millivolts; // what the readings add to each input
    } cases[] = {
        {"normal", 20 * 16, 21 * 256, 20, 21, false, 0.790},
        {"truncated toward zero", uint16_t(-25), 0x7FFF, -1, 127, false, -0.039},
        {"first below -55 uses the second", uint16_t(-60 * 16), uint16_t(-(5 * 256 + 128)), -60, -5,
         true, -0.193},
    };
    // reg0 is in 1/16 degree and reg1 in 1/256 degree, truncated toward zero. So 320/16 = 20, and
    // 5376/256 = 21. -25/16 = -1.56 gives -1, and 0x7FFF/256 = 127.99 gives 127. In the last case
    // -960/16 = -60 lies below -55, which sets the reference fault and takes the second value,
    // -1408/256 = -5.5, giving -5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.devices = DeviceTable{};
        line.written.clear();
        const int i = AddMarked(209, 1);
        Device(i).state = 0x000C;
        ZukMapRecord& rec = *ctx.map.record(4);
        rec.numbers.fill(-1);
        rec.numbers[4] = 12;
        rec.recount(4);
        bus.add(4).set(0x005A, {c.reg0, c.reg1});

        EXPECT_EQ(p.ReadDeviceMap(i), 1);
        EXPECT_EQ(Requests(), QStringList{"3:005A/2"});
        EXPECT_EQ(Numbers(i, 5), (std::vector<int>{-1, -1, -1, -1, 12}));
        // The channels take the device state as it was before the cold junction.
        EXPECT_EQ(Device(i).channels[4].state, 0x000C);
        EXPECT_EQ(Device(i).channels[5].number, kUntouched);
        const DeviceMeasurements& m = ctx.measurements[i];
        EXPECT_EQ(m.coldJunction[0], c.first);
        EXPECT_EQ(m.coldJunction[1], c.second);
        EXPECT_NEAR(m.coldJunctionMv[0], c.millivolts, 0.002);
        // The fault adds 0x0800 to the device state. Without it the state stays 0x000C.
        EXPECT_EQ(Device(i).state, c.referenceFault ? 0x080C : 0x000C);
    }
}

// A silent cold-junction register still returns the map's count of 2. The device state becomes -1,
// and no millivolt offset is set.
TEST_F(DeviceMapTest, AFailedColdJunctionReadStillGivesTheCount)
{
    const int i = AddMarked(209, 1);
    ZukMapRecord& rec = *ctx.map.record(4);
    rec.numbers.fill(-1);
    rec.numbers[0] = 3;
    rec.numbers[1] = 4;
    rec.recount(4);
    bus.add(4).silentRegisters = {0x005A};
    EXPECT_EQ(p.ReadDeviceMap(i), 2);
    EXPECT_EQ(Device(i).state, -1);
    EXPECT_EQ(ctx.measurements[i].coldJunctionMv[0], 0.0);
}

} // namespace
