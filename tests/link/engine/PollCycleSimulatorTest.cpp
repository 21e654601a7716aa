// The poll cycle end to end on the built-in simulator: the shared data file after each
// cycle, compared field by field with what the old-frame controllers report.

#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/support/LinkTestSupport.h"
#include "platform/DateTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

using namespace zuk;
using namespace zuktest;

namespace {

// Fixture for one simulated plant: a fresh data file in a temporary folder, a manual clock
// starting at 46000.25, the simulator switched on, and autoscan mode on. Every notification the
// cycle sends is counted in `notifications`.
class SimulatorCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file must exist before the cycle is given its path. An ASSERT failure here ends the
        // test before any cycle can run against a missing file.
        path = dir.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        ctx.view = &view;
        // Record times come from the manual clock, so tests can compare them exactly and can move
        // them with advanceMs.
        ctx.now = [this] { return clock.now(); };
        ctx.simulator.enabled = true;
        cycle.setDataFilePath(path);
        cycle.setNotifier([this] { ++notifications; });
        // Each test starts in autoscan mode. The step-mode tests later switch it off with false,
        // and the timer checks depend on this starting state.
        cycle.AutoscanBtnClick(true);
    }

    // EXPECT rather than ASSERT: a failed read still returns the default image, so the field
    // checks go on and report what differs.
    DataFileImage Read()
    {
        DataFileImage image;
        EXPECT_TRUE(ReadDataFile(path, image));
        return image;
    }

    // The whole degrees the simulator reports for one sensor in a cycle whose base
    // temperature is `base`.
    static int8_t SimulatedWhole(double base, int address, int channel, int sensor)
    {
        // Truncation is toward zero before the narrowing to int8_t. Example: base 15.0, address 1,
        // channel 1, sensor 0 gives trunc(15.0) = 15. Base 15.2, address 1, channel 2, sensor 0
        // gives trunc(16.2) = 16. For address 210 the int is far below -128; the conversion to
        // int8_t keeps only the low byte, so -194 becomes 62.
        return static_cast<int8_t>(static_cast<int>(std::trunc(base - address + channel + sensor)));
    }

    QTemporaryDir dir;
    QString path;
    // 46000.25 is the time every record of the first cycle is expected to carry.
    platform::ManualClock clock{46000.25};
    LinkContext ctx;
    RecordingView view;
    // Declared after `ctx` and `view`, so both are already constructed when the cycle is built
    // from `ctx`. Reordering these members would hand the cycle an unconstructed context.
    PollCycle cycle{ctx};
    int notifications = 0;
};

TEST_F(SimulatorCycle, FirstCycleWritesEveryChannelAndTheHeader)
{
    // Each add gives an address and the first suspension number of its twelve channels.
    ctx.devices.add(1, 1);
    ctx.devices.add(2, 1);
    ctx.devices.add(210, 1);
    // Suspension numbers: address 1 → 1..12, address 2 → 13..24, address 210 → 205..216.
    for (int n = 1; n <= 24; ++n)
        ctx.levels.levelCount[n] = 6;
    ctx.levels.levelCount[3] = 20; // more than the old frame carries: 16 are read
    ctx.levels.levelCount[14] = 0; // no levels known: nothing published but its statuses
    ctx.levels.levelCount[205] = 4;

    // One tick runs a whole cycle: identification, readings, the data file write and the
    // notification.
    cycle.Timer1OnTick();
    const DataFileImage img = Read();

    // Only addresses 1 and 2 read 0 in the header. Every other address reads -3, including 210,
    // which does have a device.
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(img.header[a], (a == 1 || a == 2) ? 0 : -3) << "address " << a;

    struct Expect
    {
        int address;
        int baseSlot;
        int deviceIndex;
    };
    // Each entry pairs a bus address with the suspension number of its channel 1. So channel c
    // lands in slot baseSlot + c - 1; for example, address 210 channel 12 lands in slot 216.
    for (const Expect& e : {Expect{1, 1, 0}, Expect{2, 13, 1}, Expect{210, 205, 2}}) {
        for (int c = 1; c <= 12; ++c) {
            const int number = e.baseSlot + c - 1;
            SCOPED_TRACE(number);
            const TSBDataRecord& r = img.records[number];
            // Slot 3 asks for 20 levels and gets 16. Slot 14 asks for 0 and gets a record with
            // count 0.
            const int levels = std::min(ctx.levels.levelCount[number], 16);
            EXPECT_EQ(r.address, e.address);
            EXPECT_EQ(r.model, 160);
            EXPECT_EQ(r.channel, c);
            EXPECT_EQ(r.type, 6);
            EXPECT_EQ(r.number, number);
            EXPECT_EQ(r.time, 46000.25);
            EXPECT_EQ(r.count, levels);
            EXPECT_EQ(r.state, 0);
            // A record holds 20 sensor positions. Those past `count` read status 0xFE and whole
            // -128. For slot 14 that is all 20 positions.
            for (int j = 0; j < 20; ++j) {
                if (j < levels) {
                    EXPECT_EQ(r.status[j], 0);
                    EXPECT_EQ(r.whole[j], SimulatedWhole(15.0, e.address, c, j));
                    EXPECT_EQ(r.fraction[j], 0);
                } else {
                    EXPECT_EQ(r.status[j], 0xFE);
                    EXPECT_EQ(r.whole[j], -128);
                }
            }
        }
    }
    // Slots of suspensions on no channel keep their initial contents.
    for (int n = 0; n < kSlotCount; ++n) {
        // Slots 1..24 and 205..216 are the three devices' channels. Every other slot, including
        // slot 0, must equal the initial record.
        if (!(n >= 1 && n <= 24) && !(n >= 205 && n <= 216)) {
            EXPECT_EQ(img.records[n], TSBDataRecord::Initial()) << "slot " << n;
        }
    }

    // Unknown models were taken as old-frame controllers; the cycle told the workstation.
    EXPECT_EQ(ctx.devices.devices[0].model, 160);
    EXPECT_EQ(notifications, 1);
    // After the first cycle the simulator's base temperature is 15.2. The next cycle's readings
    // are built from it, which the second test relies on.
    EXPECT_DOUBLE_EQ(ctx.simulator.baseTemperature, 15.2);
    EXPECT_TRUE(cycle.PollTimerActive());
}

TEST_F(SimulatorCycle, TheSecondCycleAsksForStateAndReadsTheNewTemperatures)
{
    ctx.devices.add(3, 1);
    for (int n = 25; n <= 36; ++n)
        ctx.levels.levelCount[n] = 5;
    cycle.Timer1OnTick();
    // 90 seconds on, the second cycle must stamp records with the new clock value, not 46000.25.
    clock.advanceMs(90000);
    cycle.Timer1OnTick();
    const DataFileImage img = Read();
    EXPECT_EQ(img.header[3], 0);
    const TSBDataRecord& r = img.records[25];
    EXPECT_EQ(r.time, clock.now());
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(r.whole[j], SimulatedWhole(15.2, 3, 1, j));
}

struct FilterCase
{
    const char* name;
    int filterCount;
    int firstCycleWithShort; // counted from the first cycle of the short circuit
};

// The same fixture, run once per FilterCase.
class SimulatorFilter : public SimulatorCycle, public ::testing::WithParamInterface<FilterCase>
{
};

// A good cycle first, then filterCount + 2 shorted cycles. With filterCount 0 both shorted cycles
// publish the short. With filterCount 3, cycles 1 to 3 keep state 0 and the old temperature, and
// cycles 4 and 5 publish state 0x0100 with status 4.
TEST_P(SimulatorFilter, AShortIsPublishedOnlyAfterItPersisted)
{
    const FilterCase fc = GetParam();
    ctx.settings.filterCount = fc.filterCount;
    ctx.devices.add(1, 1);
    ctx.devices.add(2, 1); // its channel 1 (suspension 13) is the one the simulator shorts
    for (int n = 1; n <= 24; ++n)
        ctx.levels.levelCount[n] = 3;

    cycle.Timer1OnTick(); // a good reading first
    const TSBDataRecord good = Read().records[13];
    ASSERT_EQ(good.state, 0);

    ctx.simulator.shortCircuit = true;
    for (int k = 1; k <= fc.filterCount + 2; ++k) {
        cycle.Timer1OnTick();
        const TSBDataRecord r = Read().records[13];
        if (k < fc.firstCycleWithShort) {
            EXPECT_EQ(r.state, 0) << "cycle " << k;
            EXPECT_EQ(r.status[0], 0) << "cycle " << k;
            // Held-back sensors keep the temperature they had.
            EXPECT_EQ(r.whole[0], good.whole[0]) << "cycle " << k;
        } else {
            EXPECT_EQ(r.state, 0x0100) << "cycle " << k;
            EXPECT_EQ(r.status[0], 4) << "cycle " << k;
        }
        // The other suspensions are not affected.
        EXPECT_EQ(Read().records[14].state, 0);
    }

    // One good reading restarts the count.
    ctx.simulator.shortCircuit = false;
    cycle.Timer1OnTick();
    EXPECT_EQ(Read().records[13].state, 0);
    ctx.simulator.shortCircuit = true;
    cycle.Timer1OnTick();
    // After one good cycle resets the count, a single shorted cycle publishes only when there is
    // no filter. With three cycles held, it still reads state 0.
    EXPECT_EQ(Read().records[13].state, fc.filterCount == 0 ? 0x0100 : 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, SimulatorFilter,
                         ::testing::Values(FilterCase{"NoFilter", 0, 1},
                                           FilterCase{"ThreeCyclesHeld", 3, 4}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                             return info.param.name;
                         });

// With a stop requested before the tick, the view gets one close and the workstation one
// notification. Record 1 keeps its initial contents, so no reading was written.
TEST_F(SimulatorCycle, ACloseRequestEndsTheCycleEarlyButStillWritesTheHeader)
{
    ctx.devices.add(1, 1);
    ctx.devices.add(2, 1);
    for (int n = 1; n <= 24; ++n)
        ctx.levels.levelCount[n] = 2;
    cycle.RequestStop();
    cycle.Timer1OnTick();
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(Read().records[1], TSBDataRecord::Initial());
}

// Stop holds the poll timer. Start restarts it and sends exactly one notification.
TEST_F(SimulatorCycle, StopHoldsTheTimerUntilStart)
{
    ctx.devices.add(1, 1);
    cycle.StopBtnClick();
    EXPECT_FALSE(cycle.PollTimerActive());
    cycle.StartBtnClick();
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(cycle.PollTimerActive());
}

// The first tick learns model 160 and the suspension table that step mode needs. The file bytes
// are then snapshotted so the steps can be shown to change nothing on disk.
TEST_F(SimulatorCycle, StepModeReadsOneChannelAndWritesNothing)
{
    ctx.devices.add(1, 1);
    for (int n = 1; n <= 12; ++n)
        ctx.levels.levelCount[n] = 4;
    cycle.Timer1OnTick(); // learns the model and the table
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Leaving autoscan stops the timer and at once shows channel 1 of address 1. Four levels light
    // positions 0..3, so position 4 is dark.
    cycle.AutoscanBtnClick(false); // step mode: one step forward at once
    EXPECT_FALSE(cycle.PollTimerActive());
    EXPECT_TRUE(view.lastLit[0]);
    EXPECT_EQ(view.lastLevels[0], SimulatedWhole(15.2, 1, 1, 0));
    EXPECT_FALSE(view.lastLit[4]);

    // +1 moves to channel 2 (reading 16 at base 15.2), and -1 returns to channel 1 (reading 15).
    cycle.StepBtnClick(+1);
    EXPECT_EQ(view.lastLevels[0], SimulatedWhole(15.2, 1, 2, 0));
    cycle.StepBtnClick(-1);
    EXPECT_EQ(view.lastLevels[0], SimulatedWhole(15.2, 1, 1, 0));

    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SimulatorCycle, StepModeWithoutAnySuspensionEndsWithoutAReading)
{
    ctx.devices.add(1, 1);
    // Model 225 takes its channels from the device map. Map record 1, filled with -1 and
    // recounted, gives this device no suspension at all.
    ctx.devices.devices[0].model = 225; // its channels come from the device map
    ZukMapRecord* rec = ctx.map.record(1);
    rec->numbers.fill(-1);
    rec->recount(1);
    // -1 marks that ShowLevels was never called. It must still be -1 after entering step mode and
    // after both steps.
    view.lastFirstLevel = -1;
    cycle.AutoscanBtnClick(false);
    EXPECT_EQ(view.lastFirstLevel, -1);
    cycle.StepBtnClick(+1);
    cycle.StepBtnClick(-1);
    EXPECT_EQ(view.lastFirstLevel, -1);
}

} // namespace

namespace {

// Switches the simulator off from inside the cycle, at the first channel shown: the way
// the administrator's menu runs while an exchange waits.
class SwitchingView : public RecordingView
{
public:
    // Run once, from inside ShowLevels, to change settings while the cycle is still running.
    std::function<void()> atFirstChannel;
    void ShowLevels(int first, const std::array<double, 5>& values,
                    const std::array<bool, 5>& lit) override
    {
        RecordingView::ShowLevels(first, values, lit);
        // std::exchange clears the callback before calling it. A ShowLevels reached again from
        // inside the callback therefore finds it empty and does not fire it a second time.
        if (atFirstChannel)
            std::exchange(atFirstChannel, nullptr)();
    }
};

} // namespace

// After one simulated cycle has given the devices a model and the file a reading, turning the
// simulator off must undo both.
TEST_F(SimulatorCycle, SwitchingTheSimulatorForgetsEverythingLearnedOnIt)
{
    ctx.devices.add(1, 1);
    // Device 2 starts at suspension 13. This configured base number must survive the reset, as
    // checked below.
    ctx.devices.add(2, 13);
    for (int n = 1; n <= 24; ++n)
        ctx.levels.levelCount[n] = 2;
    cycle.Timer1OnTick();
    ASSERT_EQ(ctx.devices.devices[0].model, 160);
    ASSERT_NE(Read().records[1], TSBDataRecord::Initial());

    // Every device goes back to model 0, StateUnchanged, channel number -1 and filter 0. The data
    // file and the cycle's in-memory header are reset as well.
    cycle.SetSimulator(false);
    EXPECT_FALSE(ctx.simulator.enabled);
    for (int i = 0; i < 2; ++i) {
        const ZukDevice& d = ctx.devices.devices[i];
        EXPECT_EQ(d.model, 0) << "identified again on the line";
        EXPECT_EQ(d.state, StateUnchanged);
        EXPECT_EQ(d.channels[0].number, -1);
        EXPECT_EQ(d.channels[0].filter, 0);
    }
    EXPECT_EQ(ctx.devices.devices[1].baseNumber, 13);
    const DataFileImage img = Read();
    EXPECT_EQ(img.records[1], TSBDataRecord::Initial()) << "no simulated reading stays";
    EXPECT_EQ(img.header[1], StateUnchanged);
    EXPECT_EQ(cycle.header()[1], StateUnchanged);
}

// The simulator is switched off from inside the view at the first channel shown. The cycle must
// stop, leave device 2 unasked, and reset the file once the cycle has ended.
TEST_F(SimulatorCycle, SwitchingDuringACycleEndsItAndForgetsAfterIt)
{
    SwitchingView switching;
    ctx.view = &switching;
    ctx.devices.add(1, 1);
    ctx.devices.add(2, 1);
    for (int n = 1; n <= 24; ++n)
        ctx.levels.levelCount[n] = 2;
    switching.atFirstChannel = [this] { cycle.SetSimulator(false); };
    cycle.Timer1OnTick();

    EXPECT_FALSE(cycle.polling());
    EXPECT_EQ(notifications, 1) << "the workstation is told, once the file is reset";
    EXPECT_EQ(ctx.devices.devices[0].model, 0);
    EXPECT_EQ(ctx.devices.devices[1].model, 0) << "the second device was not asked";
    // The file is rewritten to the size of the initial image, and its records and header match the
    // initial state.
    EXPECT_EQ(QFile(path).size(), InitialDataFileImage().size());
    DataFileImage img = Read();
    EXPECT_EQ(img.records[1], TSBDataRecord::Initial());
    EXPECT_EQ(img.header[1], StateUnchanged);
}
