// What the poll path takes from the settings: each value reaches the bus settings and the
// alarms as read, none stays at its default.

#include "workstation/poll/PollSettings.h"

#include "workstation/model/WorkstationSettings.h"
#include "workstation/poll/PollCore.h"
#include "workstation/support/PollFixtures.h"

#include <gtest/gtest.h>

using namespace ws;

namespace {

// Checks that settings reach the poll path unchanged. Each integer field is set to 4321 in a fresh
// WorkstationSettings, shown to differ from the BusSettings default, then expected in
// BusSettingsOf's result. DetalReport is checked with both values. ApplyAlarmSettings is checked
// on a PollCore first switching options off, then on again.
TEST(BusSettingsOf, TakesEverySettingAsRead)
{
    const struct
    {
        const char* name;
        // Member pointers let one loop cover every integer field: from names the
        // WorkstationSettings field, to the BusSettings field it must reach.
        int WorkstationSettings::*from;
        int BusSettings::*to;
    } numbers[] = {
        {"RequPeriod", &WorkstationSettings::RequPeriod, &BusSettings::RequPeriod},
        {"TmaxInterval", &WorkstationSettings::TmaxInterval, &BusSettings::TmaxInterval},
        {"TmaxCapacity", &WorkstationSettings::TmaxCapacity, &BusSettings::TmaxCapacity},
        {"TlmaxInterval", &WorkstationSettings::TlmaxInterval, &BusSettings::TlmaxInterval},
        {"TlmaxCapacity", &WorkstationSettings::TlmaxCapacity, &BusSettings::TlmaxCapacity},
    };
    for (const auto& n : numbers) {
        WorkstationSettings settings;
        settings.*n.from = 4321;
        // If the default were already 4321, the next expectation would pass even with the field
        // not copied.
        ASSERT_NE(BusSettings{}.*n.to, 4321) << n.name;
        EXPECT_EQ(BusSettingsOf(settings).*n.to, 4321) << n.name;
    }
    // Trying both values means a flag left at its default fails one of the two runs.
    for (const bool detal : {false, true}) {
        WorkstationSettings settings;
        settings.DetalReport = detal;
        EXPECT_EQ(BusSettingsOf(settings).DetalReport, detal);
    }
}

TEST(ApplyAlarmSettings, TakesTheSpeakersWaveFilesAndBlocking)
{
    wstest::PlantScene scene({wstest::ObjectSpec(0)});
    // The event log is null; only the call's effects on Alarms and Equipment are read.
    PollCore core(scene.Model(), nullptr, BusSettings{});
    WorkstationSettings settings;
    settings.Speaker_HA = false;
    settings.Speaker_TA = false;
    settings.HardAlarm = QStringLiteral("hard.wav");
    settings.ThermoAlarm = QStringLiteral("thermo.wav");
    settings.InterfaceAlarm = false;
    settings.DeviceAlarm = false;
    ApplyAlarmSettings(core, settings);
    EXPECT_FALSE(core.Alarms.Sound.Speaker_HA);
    EXPECT_FALSE(core.Alarms.Sound.Speaker_TA);
    EXPECT_EQ(core.Alarms.Sound.HardAlarm, QStringLiteral("hard.wav"));
    EXPECT_EQ(core.Alarms.Sound.ThermoAlarm, QStringLiteral("thermo.wav"));
    EXPECT_FALSE(core.Equipment.Settings.InterfaceAlarm);
    EXPECT_FALSE(core.Equipment.Settings.DeviceAlarm);

    // The settings panel switches them on again.
    settings.Speaker_TA = true;
    // Turning these back on shows that a second call overwrites earlier values, not only clears
    // them.
    settings.DeviceAlarm = true;
    ApplyAlarmSettings(core, settings);
    EXPECT_TRUE(core.Alarms.Sound.Speaker_TA);
    EXPECT_TRUE(core.Equipment.Settings.DeviceAlarm);
}

} // namespace
