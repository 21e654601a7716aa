// The buzzer's patterns on a recording tone output.

#include "components/scada/Buzzer.h"
#include "utils/SpeakerTone.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace scada {
namespace {

// Every TBuzzer in these tests plays through the fixture's recording output, so each test can
// check the tone and the speaker state from the recorded events.
class BuzzerTest : public ::testing::Test
{
protected:
    // The output is installed before any buzzer is built and removed afterwards, so no tone call
    // can reach the fixture member once it is destroyed.
    void SetUp() override { utils::SetToneOutput(&output); }
    void TearDown() override { utils::SetToneOutput(nullptr); }

    // Which of n steps sound, as '#' and '.'.
    std::string Steps(TBuzzer& buzzer, int n)
    {
        // Each step ticks first and then samples, so the first character is the state after the
        // first tick, not the state at SetSignal.
        std::string seen;
        for (int i = 0; i < n; ++i) {
            buzzer.TimerTick();
            seen += buzzer.Sounding() ? '#' : '.';
        }
        return seen;
    }

    bool SpeakerOn() const
    {
        const auto events = output.events();
        // An empty log counts as off; otherwise the last event decides, so a Stop after any number
        // of Starts reads as off.
        return !events.empty() && events.back().kind == utils::RecordingToneOutput::Event::Start;
    }

    utils::RecordingToneOutput output;
};

TEST_F(BuzzerTest, PatternsOverTwoCycles)
{
    // Sixteen steps of 250 ms are two 8-step cycles, so each pattern is one 2-second cycle written
    // twice.
    const std::vector<std::pair<TBuzzerSignal, std::string>> cases = {
        {bsAlarm, "#.#.#...#.#.#..."},
        {bsWarning, "##..##..##..##.."},
        {bsPermanent, "################"},
    };
    for (const auto& [signal, pattern] : cases) {
        TBuzzer buzzer;
        buzzer.SetSignal(signal);
        EXPECT_TRUE(buzzer.Timer()->isActive());
        EXPECT_EQ(buzzer.Timer()->interval(), 250);
        EXPECT_EQ(Steps(buzzer, 16), pattern) << signal;
    }
}

TEST_F(BuzzerTest, ToneGoesThroughTheTimerDivisor)
{
    TBuzzer buzzer;
    // With the 1193180 divisor base this gives 1704, so the heard frequency is 700 rounded through
    // integer division.
    EXPECT_EQ(buzzer.Tone(), 700);
    buzzer.SetSignal(bsPermanent);
    buzzer.TimerTick();
    ASSERT_FALSE(output.events().empty());
    // 1193180 / 700 = 1704, heard as 1193180 / 1704 Hz.
    EXPECT_EQ(output.events().back().frequencyHz, 1193180 / 1704);
}

TEST_F(BuzzerTest, NewSignalStartsAtStepZeroWithTheSpeakerOff)
{
    TBuzzer buzzer;
    buzzer.SetSignal(bsAlarm);
    // After three ticks the alarm pattern is "#.#", so the third step sounds and the speaker is on
    // when the signal changes.
    Steps(buzzer, 3);
    EXPECT_TRUE(SpeakerOn());
    buzzer.SetSignal(bsWarning);
    EXPECT_FALSE(SpeakerOn());
    EXPECT_EQ(buzzer.StepNo(), 0);
    // The warning pattern starts again from its first step, not from step 3 of the alarm.
    EXPECT_EQ(Steps(buzzer, 4), "##..");
}

TEST_F(BuzzerTest, SpeakerIsOffWhenSilencedOrDestroyed)
{
    {
        TBuzzer buzzer;
        buzzer.SetSignal(bsPermanent);
        buzzer.TimerTick();
        EXPECT_TRUE(SpeakerOn());
        buzzer.SetSignal(bsNosound);
        EXPECT_FALSE(SpeakerOn());
        EXPECT_FALSE(buzzer.Timer()->isActive());
        buzzer.SetSignal(bsPermanent);
        buzzer.TimerTick();
        EXPECT_TRUE(SpeakerOn());
    }
    // Leaving the block destroys the buzzer, and its destruction must leave a non-Start event as
    // the last one.
    EXPECT_FALSE(SpeakerOn());
}

} // namespace
} // namespace scada
