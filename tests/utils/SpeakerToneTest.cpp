/*
 * Tests the speaker-tone helpers against a recording output installed through SetToneOutput.
 * PlayedFrequency turns a requested frequency into the one a 16-bit divisor of 1193180 can
 * produce. SpeakerSound records a Start at that frequency or, when none fits, only a Stop, and
 * SpeakerNoSound records a Stop. SpeakerTone sounds, blocks for the duration, then stops. Each
 * event is stamped with the default clock's time in milliseconds. The fixture installs the
 * recorder in SetUp and clears it in TearDown so no later test writes to the destroyed member.
 */
#include "utils/SpeakerTone.h"

#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <atomic>
#include <climits>
#include <gtest/gtest.h>
#include <thread>

using namespace utils;
using Event = RecordingToneOutput::Event;

namespace {

class SpeakerToneTest : public testing::Test
{
protected:
    void SetUp() override { SetToneOutput(&output); }
    void TearDown() override { SetToneOutput(nullptr); }

    std::vector<Event::Kind> kinds() const
    {
        std::vector<Event::Kind> result;
        for (const Event& e : output.events())
            result.push_back(e.kind);
        return result;
    }

    RecordingToneOutput output;
};

} // namespace

TEST(PlayedFrequency, FollowsTheTimerDivisor)
{
    struct Case
    {
        int requested, played;
    };
    // The played value is 1193180 / (1193180 / requested) in integer division: 3000 gives divisor
    // 397 and 1193180 / 397 = 3005. 18 gives divisor 66287, over 65535, and 1193181 gives divisor
    // 0, so both play nothing.
    const Case cases[] = {
        {440, 440},
        {1000, 1000},
        {3000, 3005},   // divisor 397
        {20000, 20223}, // divisor 59
        {19, 19},
        {37, 37},
        {1193180, 1193180},
        // divisor beyond 16 bits or 0: no tone rather than a wrong one
        {18, 0},
        {1, 0},
        {1193181, 0},
        {INT_MAX, 0},
        {0, 0},
        {-440, 0},
        {INT_MIN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayedFrequency(c.requested), c.played) << c.requested;
}

TEST_F(SpeakerToneTest, SpeakerSoundStartsThePlayedFrequency)
{
    SpeakerSound(3000);
    ASSERT_EQ(output.events().size(), 1u);
    EXPECT_EQ(output.events()[0].kind, Event::Start);
    EXPECT_EQ(output.events()[0].frequencyHz, 3005);
}

TEST_F(SpeakerToneTest, ZeroAndOutOfRangeFrequenciesOnlySilence)
{
    // 18 and 2000000 are outside the playable range, so like 0 they only stop the speaker.
    for (int f : {0, 18, -1, 2000000}) {
        output.clear();
        SpeakerSound(f);
        EXPECT_EQ(kinds(), std::vector<Event::Kind>{Event::Stop}) << f;
    }
    output.clear();
    SpeakerNoSound();
    EXPECT_EQ(kinds(), std::vector<Event::Kind>{Event::Stop});
}

TEST_F(SpeakerToneTest, SpeakerToneBlocksForTheWholeDuration)
{
    QElapsedTimer timer;
    timer.start();
    SpeakerTone(1000, 60);
    EXPECT_GE(timer.nsecsElapsed(), 60'000'000);

    const std::vector<Event> events = output.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Event::Start);
    EXPECT_EQ(events[0].frequencyHz, 1000);
    EXPECT_EQ(events[1].kind, Event::Stop);
    EXPECT_GE(events[1].atMs - events[0].atMs, 60);
}

TEST_F(SpeakerToneTest, SpeakerToneOfSilenceStillWaits)
{
    QElapsedTimer timer;
    timer.start();
    SpeakerTone(0, 30);
    EXPECT_GE(timer.nsecsElapsed(), 30'000'000);
    // Frequency 0 turns SpeakerTone's start into an ordinary stop, yet it still waits before its
    // closing stop.
    EXPECT_EQ(kinds(), (std::vector<Event::Kind>{Event::Stop, Event::Stop}));
}

TEST_F(SpeakerToneTest, EventsCarryTheDefaultClockTime)
{
    platform::ManualClock clock;
    clock.advanceMs(1234);
    platform::SetDefaultClock(&clock);
    SpeakerSound(440);
    clock.advanceMs(100);
    SpeakerNoSound();
    platform::SetDefaultClock(nullptr);

    const std::vector<Event> events = output.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].atMs, 1234);
    EXPECT_EQ(events[1].atMs, 1334);
}

TEST_F(SpeakerToneTest, NullOutputRestoresSilence)
{
    SetToneOutput(nullptr);
    EXPECT_NE(&CurrentToneOutput(), &output);
    SpeakerTone(440, 1);
    EXPECT_TRUE(output.events().empty());
}

TEST_F(SpeakerToneTest, BeeperThreadCanSoundWhileOthersRead)
{
    // The workstation's beeper thread is the caller while an alarm sounds.
    std::atomic<bool> done{false};
    std::thread beeper([&] {
        for (int i = 0; i < 5; ++i)
            SpeakerTone(440 + i, 2);
        done = true;
    });
    // Reading the recorder over and over while the beeper thread appends checks that the two can
    // run at the same time.
    while (!done)
        (void)output.events();
    beeper.join();
    const std::vector<Event> events = output.events();
    ASSERT_EQ(events.size(), 10u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[2 * i].frequencyHz, 1193180 / (1193180 / (440 + i)));
        EXPECT_EQ(events[2 * i + 1].kind, Event::Stop);
    }
}
