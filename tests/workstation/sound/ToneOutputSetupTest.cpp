// The program's speaker tones: the output the program installs for its run, the beeper
// heard through it, and the tone log that test runs read from outside.

#include "workstation/sound/ToneOutputSetup.h"

#include "workstation/sound/AlarmSoundPlayer.h"
#include "workstation/sound/AudioToneOutput.h"

#include "support/EventWait.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

TEST(ToneOutputSetup, TheBeeperSoundsThroughTheInstalledOutputForItsLifetime)
{
    auto recorder = std::make_unique<utils::RecordingToneOutput>();
    utils::RecordingToneOutput* tones = recorder.get();
    {
        InstalledToneOutput installed(std::move(recorder));
        EXPECT_EQ(&utils::CurrentToneOutput(), tones);
        AlarmSoundPlayer player;
        player.StartBeeper();
        // The beeper's first tone has begun (a loaded machine may start its thread late).
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !tones->events().empty(); }));
        player.StopBeeper(); // waits for the pair of tones
        const auto events = tones->events();
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[0].frequencyHz, 900);
        EXPECT_EQ(events[2].frequencyHz, 700);
    }
    EXPECT_EQ(dynamic_cast<utils::NullToneOutput*>(&utils::CurrentToneOutput()) != nullptr, true)
        << "silent again after the program's run";
}

TEST(ToneOutputSetup, TheProgramSoundsOnTheAudioOutputOrIntoTheToneLog)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet("ZUK_TONE_LOG"));
    {
        InstalledToneOutput installed;
        EXPECT_NE(dynamic_cast<AudioToneOutput*>(&installed.Output()), nullptr);
    }
    QTemporaryDir dir;
    const QString log = dir.filePath("tones.log");
    qputenv("ZUK_TONE_LOG", log.toLocal8Bit());
    {
        InstalledToneOutput installed;
        utils::SpeakerTone(900, 1);
        utils::SpeakerTone(700, 1);
    }
    qunsetenv("ZUK_TONE_LOG");
    EXPECT_EQ(testsupport::ReadFileBytes(log), "start 900\nstop\nstart 700\nstop\n");
}

} // namespace
