// The settings panel's logic: the margin rule, what OK writes to Norvell.ini and the
// registry and which events it gives, the refused registry write, and the alarm sound
// evaluated again.

#include "workstation/model/SettingsPanelModel.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/AlarmSoundCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// KeepMarginSum returns the other margin, lowered just enough that the two sum to at most 27. For
// example, 20 with 10 gives 7 and 23 with 5 gives 4, while 22 with 5 stays 5 because a sum of 27
// is allowed.
TEST(SettingsPanelModelTest, SideMarginsStayWithin27Together)
{
    const struct
    {
        int changed, other, expected;
    } cases[] = {{20, 10, 7}, {27, 5, 0}, {15, 5, 5}, {0, 27, 27}, {22, 5, 5}, {23, 5, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(KeepMarginSum(c.changed, c.other), c.expected) << c.changed << "+" << c.other;
}

// A fake sound output that logs every call in order and keeps the beeper state. Tests can then
// check what was started or stopped and in which order.
class RecordingSound : public AlarmSound
{
public:
    bool BeeperRunning() const override { return beeper; }
    void StartBeeper() override
    {
        beeper = true;
        log << "start";
    }
    void StopBeeper() override
    {
        beeper = false;
        log << "stop";
    }
    void PlayWaveLoop(const QString& file) override { log << "play " + file; }
    void StopWave() override { log << "stopwave"; }
    bool beeper = false;
    QStringList log;
};

// The fixture writes a settings file with one General key. Its callbacks collect events, registry
// writes, close-button states and sound checks, and registryWritable_ decides what a registry
// write reports.
class ApplySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ini_ = dir_.filePath("Norvell.ini");
        QFile file(ini_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This one existing key lets the tests check that writing other sections keeps it.
        file.write("[General]\r\nRequPeriod=15000\r\n");
        file.close();
        targets_.IniPath = ini_;
        targets_.Surname = QStringLiteral("Петров");
        // targets_ captures this pointer, so the fixture must outlive every ApplySettings call
        // that uses it.
        targets_.WriteOperatorEvent = [this](const QString& text) { events_ << text; };
        targets_.WriteCloseDisabled = [this](bool value) {
            registryWrites_ << value;
            return registryWritable_;
        };
        targets_.EnableCloseButtons = [this](bool enable) { closeButtons_ << enable; };
        targets_.ReevaluateSound = [this] { ++soundChecks_; };
    }

    QTemporaryDir dir_;
    QString ini_;
    SettingsTargets targets_;
    QStringList events_;
    QList<bool> registryWrites_;
    QList<bool> closeButtons_;
    bool registryWritable_ = true;
    int soundChecks_ = 0;
};

// The shown values are taken unchanged from the settings. The apply writes nothing, gives no event
// and makes no registry write, yet still checks the sound once.
TEST_F(ApplySettingsTest, NothingChangedWritesNothingButChecksTheSound)
{
    WorkstationSettings s;
    // The bytes read beforehand prove that the file is left byte for byte as it was.
    const QByteArray before = [&] {
        QFile f(ini_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_TRUE(ApplySettings(s, SettingsValuesOf(s), targets_).isEmpty());
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_TRUE(registryWrites_.isEmpty());
    EXPECT_EQ(soundChecks_, 1);
}

// Only changed values reach the file. Unchanged keys such as Speaker_TA, DeviceAlarm and TopMargin
// stay absent.
TEST_F(ApplySettingsTest, EachChangedValueIsWrittenWithItsEvent)
{
    WorkstationSettings s;
    SettingsValues shown = SettingsValuesOf(s);
    shown.Speaker_HA = false;
    // The panel shows the alarm as switched off, while the settings store it as switched on. So
    // InterfaceAlarmOff true must turn InterfaceAlarm false.
    shown.InterfaceAlarmOff = true; // link alarms off
    shown.CloseDisabled = true;
    // 20 plus 7 is 27, which is within the margin rule, so both margins are written as shown.
    shown.LeftMargin = 20;
    shown.RightMargin = 7;
    shown.ColoredPrint = true;
    EXPECT_TRUE(ApplySettings(s, shown, targets_).isEmpty());

    EXPECT_FALSE(s.Speaker_HA);
    EXPECT_FALSE(s.InterfaceAlarm);
    EXPECT_TRUE(s.DeviceAlarm);
    EXPECT_TRUE(s.CloseDisabled);
    const platform::IniFile ini(ini_);
    EXPECT_EQ(ini.ReadString("General", "Speaker_HA", "?"), QStringLiteral("0"));
    EXPECT_FALSE(ini.ValueExists("General", "Speaker_TA"));
    EXPECT_EQ(ini.ReadString("Alarms", "InterfaceAlarm", "?"), QStringLiteral("0"));
    EXPECT_FALSE(ini.ValueExists("Alarms", "DeviceAlarm"));
    EXPECT_EQ(ini.ReadInteger("ReportForm", "LeftMargin", -1), 20);
    EXPECT_EQ(ini.ReadInteger("ReportForm", "RightMargin", -1), 7);
    EXPECT_FALSE(ini.ValueExists("ReportForm", "TopMargin"));
    EXPECT_TRUE(ini.ReadBool("ReportForm", "ColoredPrint", false));
    EXPECT_EQ(ini.ReadInteger("General", "RequPeriod", 0), 15000); // other keys kept
    // Of all the changes, only the interface alarm gives an operator event. The speaker, margin,
    // print and close changes give none.
    ASSERT_EQ(events_.size(), 1);
    EXPECT_EQ(events_[0], QStringLiteral("Диспетчер Петров отключил АПС интерфейса с ЗУК."));
    // Disabling close writes true to the registry and disables the close buttons.
    EXPECT_EQ(registryWrites_, QList<bool>{true});
    EXPECT_EQ(closeButtons_, QList<bool>{false});

    // Switched back on: the other event.
    shown.InterfaceAlarmOff = false;
    shown.DeviceAlarmOff = true;
    // In the second apply, the interface alarm going back on and the device alarm going off each
    // give one event, in that order.
    ApplySettings(s, shown, targets_);
    ASSERT_EQ(events_.size(), 3);
    EXPECT_EQ(events_[1], QStringLiteral("Диспетчер Петров включил АПС интерфейса с ЗУК."));
    EXPECT_EQ(events_[2], QStringLiteral("Диспетчер Петров отключил АПС неисправностей ЗУК."));
}

// The registry refuses and the folder is read-only. The failures must mention the registry, yet
// the close setting still takes effect for this run.
TEST_F(ApplySettingsTest, RefusedWritesAreReported)
{
    WorkstationSettings s;
    SettingsValues shown = SettingsValuesOf(s);
    shown.CloseDisabled = true;
    shown.ColoredPrint = true;
    registryWritable_ = false;
    // Write permission on the folder is removed only during the apply. It is restored before any
    // assertion can return early, so the temporary folder can still be deleted.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList failures = ApplySettings(s, shown, targets_);
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_GE(failures.size(), 1);
    EXPECT_TRUE(failures.join('\n').contains(QStringLiteral("реестр")));
    EXPECT_TRUE(s.CloseDisabled); // in force for this run
}

// The registry keeps its values in the file set by SetStorageFile. A value written by one instance
// is read back as an integer by a new instance.
TEST(SettingsRegistryTest, CloseDisabledIsWrittenAsAnInteger)
{
    QTemporaryDir dir;
    platform::Registry::SetStorageFile(dir.filePath("registry.ini"));
    {
        platform::Registry registry;
        EXPECT_TRUE(registry.Write("Settings", "CloseDisabled", 1));
    }
    {
        platform::Registry registry;
        EXPECT_EQ(registry.ReadInteger("Settings", "CloseDisabled", -1), 1);
    }
    // A store that cannot be written refuses (its folder is a file).
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path under an existing plain file cannot be created, so the write must return false.
    platform::Registry::SetStorageFile(dir.filePath("blocker/registry.ini"));
    bool written = true;
    {
        platform::Registry refused;
        written = refused.Write("Settings", "CloseDisabled", 0);
    }
    // The storage path is reset to empty so that later tests do not use this temporary file.
    platform::Registry::SetStorageFile(QString());
    EXPECT_FALSE(written);
}

// While a temperature alarm is unacknowledged, ReevaluateAlarmSound follows the speaker switches.
// After acknowledgement it silences the beeper whatever the speakers are set to.
TEST(ReevaluateAlarmSoundTest, FollowsTheSpeakersAndTheUnacknowledgedAlarms)
{
    RecordingSound sound;
    AlarmIndicator alarms(&sound);
    alarms.ProcessPendingMessages = nullptr;
    alarms.Sound = {true, true, QStringLiteral("hard.wav"), QStringLiteral("thermo.wav")};
    alarms.RaiseAlarm(TemperatureAlarm, true, true);
    // The log is cleared after raising the alarm, so only the calls made by re-evaluation are
    // compared.
    sound.log.clear();

    // Temperature speaker switched off: silence.
    alarms.Sound.Speaker_TA = false;
    ReevaluateAlarmSound(alarms, sound);
    EXPECT_FALSE(sound.beeper);
    EXPECT_EQ(sound.log, (QStringList{"stop", "stopwave"}));

    // On again: the beeper and the temperature wave.
    sound.log.clear();
    alarms.Sound.Speaker_TA = true;
    ReevaluateAlarmSound(alarms, sound);
    EXPECT_TRUE(sound.beeper);
    // Switching back on stops any wave before playing the temperature one.
    EXPECT_EQ(sound.log, (QStringList{"start", "stopwave", "play thermo.wav"}));

    // After the acknowledgement nothing sounds, whatever the speakers.
    alarms.AcknowledgeAlarms(QStringLiteral("Петров"));
    sound.log.clear();
    ReevaluateAlarmSound(alarms, sound);
    EXPECT_FALSE(sound.beeper);
}

} // namespace
