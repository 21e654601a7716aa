// A link program that runs but no longer publishes: zuk_data.dat, composed byte by byte
// from its layout, stays as it was while the test's clock moves on. Beyond three of the
// link program's poll periods every controller loses its link, with one event each and
// no reading taken, exactly as when the program has gone; the next change brings them
// back by itself.

#include "workstation/model/PlantObject.h"
#include "workstation/support/LayoutPollRig.h"

#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

class StillDataFile : public ::testing::Test
{
protected:
    StillDataFile()
    {
        rig.file.SetHeaderWord(5, 0);
        rig.file.SetHeaderWord(9, 0);
        rig.file.SetSuspension(12, 5, 4, 45000.0);
        for (int j = 0; j < 4; ++j)
            rig.file.SetSensor(12, j, 20, 128);
    }

    void Start()
    {
        rig.Start([this](PollCore& core) {
            core.Link.Running = [] { return true; };
            core.Link.Start = [this] { ++starts; };
            core.Link.RequPeriod = [this] { return requPeriod; };
        });
    }

    // One tick 15 s later; `publish`: the link program has written a new cycle first. A
    // still file is written over with the same bytes all the same: that is no change.
    void Tick(bool publish)
    {
        if (publish) {
            cycle += 1.0 / 86400;
            rig.file.SetTime(12, 45000.0 + cycle);
        }
        rig.Tick();
    }

    std::vector<EventRow> NewEvents() { return rig.NewEvents(); }
    bool Live() const { return rig.core->Buses.SilageMaxima[0] == 20.5; }

    LayoutPollRig rig{{ObjectSpec(0, {4}, 12)}};
    int requPeriod = 15000;
    int starts = 0;
    double cycle = 0;
};

const std::vector<EventRow> kLost{{"A", "Нет связи с устройством №5", std::nullopt, ""},
                                  {"A", "Нет связи с устройством №9", std::nullopt, ""}};
const std::vector<EventRow> kBack{{"I", "Восстановлена связь с устройством №5", std::nullopt, ""},
                                  {"I", "Восстановлена связь с устройством №9", std::nullopt, ""}};

} // namespace

TEST_F(StillDataFile, EveryLinkIsLostBeyondThreeLinkPeriodsAndComesBackWithTheNextChange)
{
    Start();
    NewEvents();
    // The link program polls at its start-up floor of 90 s: two cycles with 12 ticks of
    // the workstation's own 15 s between them, then it stops.
    for (int tick = 1; tick <= 12; ++tick)
        Tick(tick % 6 == 0);
    ASSERT_TRUE(Live());
    // Still since tick 12: ticks 13..30 are 270 s, exactly three periods.
    for (int tick = 13; tick <= 30; ++tick) {
        Tick(false);
        ASSERT_TRUE(Live()) << tick;
    }
    EXPECT_TRUE(NewEvents().empty());

    Tick(false);
    EXPECT_EQ(NewEvents(), kLost);
    EXPECT_EQ(rig.core->Buses.SilageMaxima[0], kNoTemperature) << "grey: no reading is taken";
    EXPECT_EQ(rig.scene.Model().SilageSlots[0]->MaxTemp(), kNoTemperature);
    EXPECT_EQ(rig.core->Alarms.ConditionCount(), 2);
    EXPECT_EQ(rig.core->Equipment.DeviceLatched[5], kDeviceLinkLost);
    for (int tick = 0; tick < 10; ++tick)
        Tick(false);
    EXPECT_TRUE(NewEvents().empty()) << "the loss is written once";
    EXPECT_EQ(starts, 0) << "a running link program is left as it is";

    // "Пуск": the next cycle changes the file.
    Tick(true);
    EXPECT_EQ(NewEvents(), kBack);
    EXPECT_TRUE(Live());
    EXPECT_EQ(rig.core->Alarms.ConditionCount(), 0);
}

TEST_F(StillDataFile, ALongerLinkPeriodInTheSettingsFileIsWaitedFor)
{
    // Set from the link program's menu after the workstation started: 120 s.
    requPeriod = 120000;
    Start();
    NewEvents();
    for (int tick = 1; tick <= 24; ++tick) { // 360 s: three of its periods
        Tick(false);
        ASSERT_TRUE(Live()) << tick;
    }
    Tick(false);
    EXPECT_EQ(NewEvents(), kLost);
    Tick(true);
    EXPECT_EQ(NewEvents(), kBack);
}

TEST_F(StillDataFile, AFileAlreadyOlderThanTheLimitAtStartIsLostAtTheFirstPoll)
{
    // The workstation starts beside a link program that stopped 6 min 44 s ago: the
    // file's modification time says so, and the first poll shows every link lost.
    rig.fileModified = rig.clock.now() - 404.0 / 86400;
    Start();
    EXPECT_EQ(NewEvents(), kLost);
    EXPECT_FALSE(Live());
    EXPECT_EQ(rig.core->Buses.SilageMaxima[0], kNoTemperature);
    EXPECT_EQ(starts, 0);
    Tick(true);
    EXPECT_EQ(NewEvents(), kBack);
    EXPECT_TRUE(Live());
}

TEST_F(StillDataFile, AFileYoungerThanTheLimitAtStartIsLiveUntilItsLimit)
{
    // Written 200 s before the start: 70 s more (five ticks and a bit) are allowed.
    rig.fileModified = rig.clock.now() - 200.0 / 86400;
    Start();
    EXPECT_TRUE(NewEvents().empty());
    EXPECT_TRUE(Live());
    for (int tick = 1; tick <= 4; ++tick) {
        Tick(false);
        ASSERT_TRUE(Live()) << tick;
    }
    Tick(false); // 275 s
    EXPECT_EQ(NewEvents(), kLost);
}
