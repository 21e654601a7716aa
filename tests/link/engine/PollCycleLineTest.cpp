// The poll cycle on the line (simulator off): controllers identified by what they
// answer, their suspensions read and written to the shared data file.

#include "link/engine/ModelFamily.h"
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/support/FakeControllers.h"
#include "platform/DateTime.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;

namespace {

class LineCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        ctx.view = &view;
        ctx.now = [this] { return clock.now(); };
        ctx.settings.requestCount = 1;
        ctx.settings.waitTimeout = 30;
        ctx.settings.filterCount = 0;
        cycle.setDataFilePath(path);
        cycle.exchange().SetTransport(&line);
        line.setResponder([this](const QByteArray& r) { return bus.Answer(r); });
        cycle.StopBtnClick(); // cycles only when the test runs one
    }

    // A ЗУК-А1 at address 4: suspension 1 (3 levels) on channel 1, suspension 6
    // (6 levels) on channel 2.
    FakeController& AddA1(uint8_t address = 4, int baseNumber = 1)
    {
        ctx.devices.add(address, baseNumber);
        FakeController& c = bus.add(address);
        c.identifyAs(kModelA1);
        c.runIndicator = 0xFF;
        std::vector<uint16_t> table(14, 0xFF00);
        table[0] = 0x0010;
        table[1] = 0x0510;
        c.set(0x004A, table);
        c.set(0x0100, {Reading(20, 128), Reading(21), Reading(22)});
        c.set(0x0200, {Reading(1), Reading(2), Reading(3), Reading(4), Reading(5), Reading(6)});
        ctx.levels.levelCount[1] = 3;
        ctx.levels.levelCount[6] = 6;
        return c;
    }

    // A ЗУК-Н1 at address 7, silent to function 17, with suspension 30 on channel 3 of its
    // device map.
    FakeController& AddN1()
    {
        ctx.devices.add(7, 1);
        FakeController& c = bus.add(7);
        c.identifyAs(kModelN1);
        c.set(12,
              {Reading(85), Reading(20, 64), Reading(21), Reading(22), Reading(23), Reading(24)});
        ZukMapRecord& rec = *ctx.map.record(7);
        rec.numbers.fill(-1);
        rec.numbers[2] = 30;
        rec.types[2] = TypeDigital;
        rec.recount(7);
        ctx.levels.levelCount[30] = 6;
        return c;
    }

    // An old-frame controller at address 5 (base number 40), silent to Modbus: suspension
    // 40 (2 levels) on channel 1 and 42 (3 levels) on channel 3.
    void AddOldFrameController()
    {
        ctx.devices.add(5, 40);
        FakeController& c = bus.add(5);
        c.silentRegisters = {0x0049};
        c.oldFrame = true;
        c.oldTable = {0, 0xFF, 2};
        c.oldTableStatus = 2;
        c.oldChannels[1] = {10, 11};
        c.oldChannels[3] = {12, 13, 14};
        ctx.levels.levelCount[40] = 2;
        ctx.levels.levelCount[42] = 3;
    }

    DataFileImage Read()
    {
        DataFileImage image;
        EXPECT_TRUE(ReadDataFile(path, image));
        return image;
    }
    QByteArray FileBytes()
    {
        EXPECT_TRUE(QFile::exists(path));
        return testsupport::ReadFileBytes(path);
    }

    QTemporaryDir dir;
    QString path;
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    ScriptedTransport line;
    FakeBus bus;
    PollCycle cycle{ctx};
};

TEST_F(LineCycle, TheFirstCycleIdentifiesTheControllerAndKeepsItsModel)
{
    AddA1();
    cycle.Timer1OnTick();

    EXPECT_EQ(ctx.devices.devices[0].model, 161);
    // The turn ends with the sync request (the slave ID): its answer confirms the second
    // reading, as nothing of an earlier request can come after it.
    EXPECT_EQ(DescribeAll(line.written),
              (QStringList{"17", "3:0049/1", "3:004A/14", "3:0100/3", "3:0200/6", "17"}));
    const DataFileImage img = Read();
    EXPECT_EQ(img.header[4], 0);
    const TSBDataRecord& r = img.records[1];
    EXPECT_EQ(r.address, 4);
    EXPECT_EQ(r.model, 161);
    EXPECT_EQ(r.channel, 1);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.type, 6);
    EXPECT_EQ(r.time, 46000.5);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ((std::vector<int>(r.whole.begin(), r.whole.begin() + 3)),
              (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(r.fraction[0], 128);
    EXPECT_TRUE(view.warnings.isEmpty());

    // Known from now on: the next cycle asks for the same frames again, no warning.
    line.written.clear();
    cycle.Timer1OnTick();
    EXPECT_EQ(ctx.devices.devices[0].model, 161);
    EXPECT_EQ(DescribeAll(line.written),
              (QStringList{"17", "3:0049/1", "3:004A/14", "3:0100/3", "3:0200/6", "17"}));
}

TEST_F(LineCycle, FirstIdentificationChecksTheDeviceMap)
{
    const struct
    {
        uint8_t address;
        uint8_t model;
        bool mapped;
        bool warned;
    } devices[] = {
        {3, kModelA1, false, false}, // its table is its own
        {9, kModelN1_40, false, true},
        {10, kModelN3, true, false},
        {11, kModelThermocouple, false, true},
    };
    for (const auto& d : devices) {
        ctx.devices.add(d.address, 1);
        FakeController& c = bus.add(d.address);
        c.identifyAs(d.model);
        if (d.mapped) {
            ZukMapRecord& rec = *ctx.map.record(d.address);
            rec.numbers.fill(-1);
            rec.numbers[0] = 40;
            rec.recount(d.address);
        }
    }
    cycle.Timer1OnTick();
    cycle.Timer1OnTick(); // once known, a model is not checked again

    QStringList expected;
    for (const auto& d : devices)
        if (d.warned)
            expected
                << QStringLiteral("Отсутсвует карта подвесок по устройству №%1").arg(d.address);
    EXPECT_EQ(view.warnings, expected);
    EXPECT_EQ(view.typeViewsEnabled, 2); // 228 and 241
    EXPECT_EQ(ctx.devices.devices[1].model, 228);
}

TEST_F(LineCycle, AFailedChannelReadMarksTheRecordWithTheDeviceState)
{
    FakeController& a1 = AddA1();
    cycle.Timer1OnTick();
    const TSBDataRecord before = Read().records[1];

    a1.silentRegisters = {0x0100};
    clock.advanceMs(60000);
    cycle.Timer1OnTick();
    const DataFileImage img = Read();
    const TSBDataRecord& r = img.records[1];
    EXPECT_EQ(r.state, -1);
    EXPECT_EQ(r.count, before.count);
    EXPECT_EQ(r.time, clock.now());
    for (int j = 0; j < kMaxSensors; ++j) {
        EXPECT_EQ(r.status[j], 0xFD) << j;
        EXPECT_EQ(r.whole[j], -128) << j;
        EXPECT_EQ(r.fraction[j], 0) << j;
    }
    // The next channel still answers and is read; the header carries the device state.
    EXPECT_EQ(img.records[6].state, 0);
    EXPECT_EQ(img.records[6].whole[0], 1);
    EXPECT_EQ(ctx.devices.devices[0].state, -1);
    EXPECT_EQ(img.header[4], -1);
}

TEST_F(LineCycle, AnA1ResetValueKeepsTheTemperatureButAnN1ValueIsPublished)
{
    FakeController& a1 = AddA1();
    AddN1();
    cycle.Timer1OnTick();
    ASSERT_EQ(ctx.devices.devices[1].model, 225);

    // The A1 sensor restarts (exactly 85.0) while its suspension reports a short.
    a1.set(0x0100, {Reading(85), Reading(23)});
    a1.set(0x004A, {0x0040});
    cycle.Timer1OnTick();
    const DataFileImage img = Read();

    const TSBDataRecord& a = img.records[1];
    EXPECT_EQ(a.state, 0x0100);
    EXPECT_EQ(a.status[0], 4);
    EXPECT_EQ(a.whole[0], 20);
    EXPECT_EQ(a.fraction[0], 128);
    EXPECT_EQ(a.status[1], 4);
    EXPECT_EQ(a.whole[1], 23);

    const TSBDataRecord& n = img.records[30];
    EXPECT_EQ(n.address, 7);
    EXPECT_EQ(n.model, 225);
    EXPECT_EQ(n.channel, 3);
    EXPECT_EQ(n.whole[0], 85);
    EXPECT_EQ(n.fraction[0], 0);
    EXPECT_EQ(n.status[0], 8); // above 80 on this model
    EXPECT_EQ(n.state, 0x0008);
    EXPECT_DOUBLE_EQ(ctx.readings.temperature[0], 85.0);
    EXPECT_DOUBLE_EQ(ctx.readings.temperature[1], 20.25);
}

struct KeptValueCase
{
    const char* name;
    int filterCount;
    uint16_t secondReading; // of suspension 6's first sensor
};

void PrintTo(const KeptValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptValue : public LineCycle, public ::testing::WithParamInterface<KeptValueCase>
{
};

TEST_P(KeptValue, TheReadOutsShowTheSuspensionsOwnLastTemperature)
{
    // Channel 1 (suspension 1) is read before channel 2 (suspension 6), whose first
    // sensor's new value is not written in the second cycle: the read-outs must show
    // suspension 6's last value, not the one suspension 1 left behind.
    ctx.settings.filterCount = GetParam().filterCount;
    FakeController& a1 = AddA1();
    cycle.Timer1OnTick();
    a1.set(0x0200, {GetParam().secondReading});
    cycle.Timer1OnTick();

    EXPECT_EQ(Read().records[6].whole[0], 1);
    EXPECT_DOUBLE_EQ(ctx.readings.temperature[0], 1.0);
    EXPECT_TRUE(view.lastLit[0]);
    EXPECT_DOUBLE_EQ(view.lastLevels[0], 1.0);
    EXPECT_DOUBLE_EQ(view.lastLevels[1], 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptValue,
    ::testing::Values(KeptValueCase{"reset_value_85", 0, Reading(85)},
                      KeptValueCase{"faulty_sensor_held_back_by_the_filter", 3, Reading(-60)}),
    [](const ::testing::TestParamInfo<KeptValueCase>& info) { return info.param.name; });

TEST_F(LineCycle, SensorsBeyondTheLevelCountAreAbsent)
{
    AddA1();
    cycle.Timer1OnTick();
    const TSBDataRecord r = Read().records[6];
    EXPECT_EQ(r.count, 6);
    for (int j = 0; j < kMaxSensors; ++j) {
        EXPECT_EQ(r.status[j], j < 6 ? 0 : 0xFE) << j;
        if (j < 6) {
            EXPECT_EQ(r.whole[j], j + 1) << j;
        }
    }
    for (int j = 6; j < kMaxSensors; ++j)
        EXPECT_DOUBLE_EQ(ctx.readings.temperature[j], kNoTemperature) << j;
}

TEST_F(LineCycle, ASuspensionNumberWithoutASlotIsReadButNeverWritten)
{
    // Base 1020: channel 1 reports 10 (suspension 1030), channel 2 reports 1 (1021).
    FakeController& a1 = AddA1(4, 1020);
    std::vector<uint16_t> table(14, 0xFF00);
    table[0] = 0x0A10;
    table[1] = 0x0110;
    a1.set(0x004A, table);
    a1.set(0x0200, {Reading(5)});
    ctx.levels.levelCount[1021] = 1;
    const QByteArray before = FileBytes();

    cycle.Timer1OnTick();
    EXPECT_TRUE(DescribeAll(line.written).contains("3:0100/0"));
    const QByteArray after = FileBytes();
    ASSERT_EQ(after.size(), before.size());
    const qint64 written = SlotOffset(1021);
    // Everything but the header and suspension 1021 is as it was.
    EXPECT_EQ(after.mid(kHeaderSize, written - kHeaderSize),
              before.mid(kHeaderSize, written - kHeaderSize));
    EXPECT_EQ(after.mid(written + kRecordSize), before.mid(written + kRecordSize));
    EXPECT_EQ(Read().records[1021].whole[0], 5);
}

TEST_F(LineCycle, AnOldFrameControllerIsFoundByTheOldProtocol)
{
    ctx.settings.oldProtocol = true;
    AddOldFrameController();

    cycle.Timer1OnTick();
    EXPECT_EQ(ctx.devices.devices[0].model, 160);
    // The table command is its sync request too: the turn ends with it.
    EXPECT_EQ(DescribeAll(line.written), (QStringList{"17", "3:0049/1", "old:BE", "old:BE",
                                                      "old:55/1", "old:55/3", "old:BE"}));
    const DataFileImage img = Read();
    EXPECT_EQ(img.header[5], 0);
    EXPECT_EQ(img.records[40].whole[1], 11);
    EXPECT_EQ(img.records[42].channel, 3);
    EXPECT_EQ(img.records[42].whole[2], 14);

    // Known now: its state comes from the old table, with no Modbus request.
    line.written.clear();
    cycle.Timer1OnTick();
    EXPECT_EQ(DescribeAll(line.written),
              (QStringList{"old:BE", "old:BE", "old:55/1", "old:55/3", "old:BE"}));
}

TEST_F(LineCycle, AnOldFrameControllerSilentToModbusIsFoundWithoutTheOldProtocol)
{
    ctx.settings.oldProtocol = false;
    AddOldFrameController();
    cycle.Timer1OnTick();
    EXPECT_EQ(ctx.devices.devices[0].model, 160);
    EXPECT_EQ(DescribeAll(line.written), (QStringList{"17", "3:0049/1", "old:BE", "old:BE",
                                                      "old:55/1", "old:55/3", "old:BE"}));
    EXPECT_EQ(Read().records[42].whole[2], 14);
}

TEST_F(LineCycle, AStateOnlyDeviceIsAskedEveryCycleAndStaysOutOfTheHeader)
{
    ctx.devices.add(210, 1);
    bus.add(210).set(0x8000, {0x0003});
    cycle.Timer1OnTick();
    cycle.Timer1OnTick();
    EXPECT_EQ(DescribeAll(line.written), (QStringList{"3:8000/1", "3:8000/1"}));
    EXPECT_EQ(ctx.devices.devices[0].state, 0x1003);
    EXPECT_EQ(Read().header[210], -3);
    EXPECT_EQ(view.messages.last(), QStringLiteral("Не готово устройство сбора данных #210.  "));
    // It has no model to learn, so the device row shows no model tag for it.
    EXPECT_EQ(ctx.devices.devices[0].model, 0);
}

TEST_F(LineCycle, ADeviceWithoutAValidAddressIsNeverAsked)
{
    ctx.devices.add(0, 1);
    AddA1();
    cycle.Timer1OnTick();
    cycle.Timer1OnTick();
    for (const QByteArray& w : line.written)
        EXPECT_NE(uint8_t(w[0]), 0) << Describe(w).toStdString();
    EXPECT_EQ(ctx.devices.devices[0].model, 0);
    EXPECT_EQ(Read().header[0], -3);
}

TEST_F(LineCycle, TheHeaderWordIsTheDeviceState)
{
    const struct
    {
        uint16_t stateRegister;
        uint8_t run;
        int state;
        bool channelsRead;
    } cases[] = {
        {0x8010, 0xFF, 0x0010, true},  // supply low
        {0x8000, 0x01, 0x1000, false}, // initialising: no table, no channel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ctx.devices = DeviceTable{};
        line.written.clear();
        FakeController& a1 = AddA1();
        a1.set(0x0049, {c.stateRegister});
        a1.runIndicator = c.run;
        cycle.Timer1OnTick();
        EXPECT_EQ(ctx.devices.devices[0].state, c.state);
        EXPECT_EQ(Read().header[4], c.state);
        EXPECT_EQ(DescribeAll(line.written).contains("3:004A/14"), c.channelsRead);
    }
}

} // namespace
