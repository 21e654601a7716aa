// The sound edge: the square wave, the tone output on a machine without sound (CI), the
// beeper thread's tones and the wave player's silence.

#include "workstation/sound/AlarmSoundPlayer.h"
#include "workstation/sound/AudioToneOutput.h"
#include "workstation/sound/BeepThread.h"

#include "support/EventWait.h"
#include "utils/SpeakerTone.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace ws;

namespace {

TEST(SquareWave, HalfHighHalfLowAndContinuousAcrossBuffers)
{
    struct Case
    {
        int frequency, rate, period;
    };
    for (const Case c : {Case{441, 44100, 100}, Case{900, 45000, 50}, Case{700, 44800, 64}}) {
        SCOPED_TRACE(c.frequency);
        int64_t phase = 0;
        std::vector<int16_t> wave(size_t(3 * c.period));
        // In two uneven pieces: the second continues the first.
        FillSquareWave(wave.data(), 7, c.frequency, c.rate, phase);
        FillSquareWave(wave.data() + 7, int(wave.size()) - 7, c.frequency, c.rate, phase);
        for (int i = 0; i < int(wave.size()); ++i)
            EXPECT_EQ(wave[size_t(i)], i % c.period < c.period / 2 ? 8000 : -8000) << i;
    }
    int64_t phase = 5;
    std::vector<int16_t> silence(10, 1);
    FillSquareWave(silence.data(), 10, 0, 44100, phase);
    EXPECT_EQ(silence, std::vector<int16_t>(10, 0));
    EXPECT_EQ(phase, 0);
}

TEST(AudioToneOutput, SilentAndHarmlessWithoutASoundDevice)
{
    AudioToneOutput output;
    const bool noDevice = QMediaDevices::defaultAudioOutput().isNull();
    if (noDevice) {
        EXPECT_TRUE(output.Silent());
    }
    utils::SetToneOutput(&output);
    utils::SpeakerSound(900);
    EXPECT_EQ(output.Frequency(), 900);
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec(); // lets a sink open where there is a device
    utils::SpeakerNoSound();
    EXPECT_EQ(output.Frequency(), 0);
    utils::SpeakerTone(700, 5);
    utils::SetToneOutput(nullptr);
    EXPECT_EQ(output.Silent(), noDevice);
}

TEST(BeepThread, AlternatesTheTwoTonesUntilFreed)
{
    utils::RecordingToneOutput recorder;
    utils::SetToneOutput(&recorder);
    {
        TBeepThread beeper(true);
        EXPECT_FALSE(beeper.isRunning());
        beeper.Resume();
        // The thread's first tone has begun (a loaded machine may start the thread late).
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !recorder.events().empty(); }));
    } // freeing waits for the pair of tones to end
    utils::SetToneOutput(nullptr);
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].frequencyHz, utils::PlayedFrequency(900));
    EXPECT_EQ(events[1].kind, utils::RecordingToneOutput::Event::Stop);
    EXPECT_EQ(events[2].frequencyHz, utils::PlayedFrequency(700));
    EXPECT_EQ(events[3].kind, utils::RecordingToneOutput::Event::Stop);
    EXPECT_GE(events[3].atMs - events[0].atMs, 390);
}

TEST(AlarmSoundPlayer, BeeperStartsAndStopsAndAMissingWaveIsSilent)
{
    utils::RecordingToneOutput recorder;
    utils::SetToneOutput(&recorder);
    AlarmSoundPlayer player;
    player.StartBeeper();
    EXPECT_TRUE(player.BeeperRunning());
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !recorder.events().empty(); }));
    player.PlayWaveLoop("/no/such/alarm.wav");
    EXPECT_TRUE(player.PlayingWave().isEmpty());
    player.StopBeeper();
    EXPECT_FALSE(player.BeeperRunning());
    player.StopWave();
    utils::SetToneOutput(nullptr);
    EXPECT_FALSE(recorder.events().empty());
}

} // namespace
