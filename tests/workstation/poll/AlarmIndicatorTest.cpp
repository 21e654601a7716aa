// Alarm counting, signals, sound by kind and acknowledgement, driven without a window;
// the sound device is replaced at its edge by a recorder.

#include "workstation/poll/AlarmIndicator.h"

#include "platform/DateTime.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/EventRows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Stands in for the sound device by recording calls. beeper mirrors whether the beeper runs,
// beeperStarts counts how often it was started, wave holds the looping file until StopWave clears
// it, and wavesPlayed keeps every file played.
class RecordingSound : public AlarmSound
{
public:
    bool beeper = false;
    int beeperStarts = 0;
    QString wave;
    std::vector<QString> wavesPlayed;

    bool BeeperRunning() const override { return beeper; }
    void StartBeeper() override
    {
        beeper = true;
        ++beeperStarts;
    }
    void StopBeeper() override { beeper = false; }
    void PlayWaveLoop(const QString& f) override
    {
        wave = f;
        wavesPlayed.push_back(f);
    }
    void StopWave() override { wave.clear(); }
};

class AlarmIndicatorTest : public ::testing::Test
{
protected:
    // A manual clock, made the default clock in SetUp, so event times do not depend on the real
    // time.
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 5, 3, 0)};
    QTemporaryDir dir;
    EventLog log;
    RecordingSound sound;
    // Declared after sound, so the indicator is built with a live recorder and destroyed before
    // it.
    AlarmIndicator alarms{&sound};
    int processed = 0;

    void SetUp() override
    {
        platform::SetDefaultClock(&clock);
        ASSERT_TRUE(dir.isValid());
        log.Open(dir.path());
        alarms.Log = &log;
        // Counted so that a test can see the warning repainted after each signal.
        alarms.ProcessPendingMessages = [this] { ++processed; };
    }
    // Clearing the default clock keeps this fixture's clock from reaching other tests.
    void TearDown() override { platform::SetDefaultClock(nullptr); }
    std::vector<wstest::EventRow> Rows() { return wstest::ReadEventRows(log.FileName()); }
};

TEST_F(AlarmIndicatorTest, SoundFollowsTheSettingsOfTheKind)
{
    struct Case
    {
        const char* name;
        bool speakerHA, speakerTA;
        QString hard, thermo;
        int kind;
        bool beeper;
        QString wave;
    };
    // Kind 0 is equipment and kind 1 is temperature. The first Sound flag gates the equipment kind
    // and the second the temperature kind, and an empty wave file still starts the beeper but
    // plays nothing.
    const Case cases[] = {
        {"equipment, sound on, wave", true, false, "hard.wav", "thermo.wav", 0, true, "hard.wav"},
        {"temperature, sound off", true, false, "hard.wav", "thermo.wav", 1, false, ""},
        {"temperature, sound on", false, true, "hard.wav", "thermo.wav", 1, true, "thermo.wav"},
        {"equipment, empty wave", true, true, "", "thermo.wav", 0, true, ""},
        {"equipment, sound off", false, true, "hard.wav", "thermo.wav", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh recorder and indicator, so no beeper or count carries over
        // between cases.
        RecordingSound s;
        AlarmIndicator a(&s);
        a.ProcessPendingMessages = [] {};
        a.Sound = {c.speakerHA, c.speakerTA, c.hard, c.thermo};
        // RaiseAlarm's last two flags are the condition and the signal, and both are set here.
        a.RaiseAlarm(c.kind, true, true);
        EXPECT_EQ(s.beeper, c.beeper);
        EXPECT_EQ(s.wave, c.wave);
        // Blinking and counting do not depend on the sound.
        EXPECT_TRUE(a.View().Blinking);
        EXPECT_EQ(a.View().Counter, 1);
        EXPECT_EQ(a.UnackedAlarms(c.kind), 1);
    }
}

TEST_F(AlarmIndicatorTest, ASignalOfTheOtherKindReplacesTheWaveButKeepsOneBeeper)
{
    alarms.Sound = {true, true, "hard.wav", "thermo.wav"};
    alarms.RaiseAlarm(EquipmentAlarm, true, true);
    alarms.RaiseAlarm(TemperatureAlarm, true, true);
    // The second signal finds the beeper running and does not start it again, while the wave
    // switches to the later kind's file.
    EXPECT_EQ(sound.beeperStarts, 1);
    EXPECT_EQ(sound.wave, "thermo.wav");
    EXPECT_EQ(processed, 2); // the warning is painted at once after each signal
}

TEST_F(AlarmIndicatorTest, OneAcknowledgementClearsTwoSignalsAndSilences)
{
    bool marksCleared = false;
    alarms.ClearEquipmentMarks = [&] { marksCleared = true; };
    alarms.Sound.HardAlarm = "hard.wav";
    alarms.RaiseAlarm(EquipmentAlarm, true, true);
    alarms.RaiseAlarm(EquipmentAlarm, true, true);
    EXPECT_EQ(alarms.View().Counter, 2);

    alarms.AcknowledgeAlarms("Петров");
    EXPECT_TRUE(marksCleared);
    // The view now matches the still image of a condition raised without a signal: the counter is
    // 0 and both conditions are still held.
    EXPECT_EQ(alarms.View(), (AlarmView{true, true, false, 0, false}));
    EXPECT_EQ(alarms.UnackedAlarms(EquipmentAlarm), 0);
    EXPECT_FALSE(sound.beeper);
    EXPECT_TRUE(sound.wave.isEmpty());
    // The acknowledgement is logged as one event with tag O that names the dispatcher, with no
    // value and an empty comment.
    EXPECT_EQ(Rows(), (std::vector<wstest::EventRow>{
                          {"O", "Диспетчер Петров подтвердил принятие аварийного сигнала.",
                           std::nullopt, ""}}));

    // Nothing unacknowledged: no second event.
    alarms.AcknowledgeAlarms("Петров");
    EXPECT_EQ(Rows().size(), 1u);

    // The conditions end: the panel goes.
    alarms.ReleaseAlarm();
    // One of the two conditions remains after the first release.
    EXPECT_TRUE(alarms.View().PanelVisible);
    alarms.ReleaseAlarm();
    EXPECT_EQ(alarms.View(), AlarmView{});
}

TEST_F(AlarmIndicatorTest, ReleaseWhileUnacknowledgedKeepsThePanelUntilTheAcknowledgement)
{
    alarms.RaiseAlarm(TemperatureAlarm, true, true);
    alarms.ReleaseAlarm();
    EXPECT_EQ(alarms.ConditionCount(), 0);
    // ConditionCount is 0, yet the view still holds the count of 1 until the acknowledgement.
    EXPECT_EQ(alarms.View(), (AlarmView{true, true, true, 1, true}));
    alarms.AcknowledgeAlarms("Петров");
    EXPECT_EQ(alarms.View(), AlarmView{});
}

TEST_F(AlarmIndicatorTest, AConditionWithoutASignalShowsAStillImage)
{
    alarms.RaiseAlarm(EquipmentAlarm, true, false);
    EXPECT_EQ(alarms.View(), (AlarmView{true, true, false, 0, false}));
    EXPECT_FALSE(sound.beeper);
    // Without a signal the pending messages are not processed, so nothing is painted at once.
    EXPECT_EQ(processed, 0);
    alarms.RaiseAlarm(EquipmentAlarm, false, false); // neither: nothing
    // A call with neither flag leaves the count at the one condition raised before.
    EXPECT_EQ(alarms.ConditionCount(), 1);
    alarms.ReleaseAlarm();
    alarms.ReleaseAlarm(); // more releases than conditions never go below zero
    EXPECT_EQ(alarms.ConditionCount(), 0);
    EXPECT_EQ(alarms.View(), AlarmView{});
}

} // namespace
