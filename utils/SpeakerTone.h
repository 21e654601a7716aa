#pragma once
// Speaker tones of the alarm beeper. The frequency goes through the interval timer's
// divisor rule (divisor = 1193180 / f, integer division; the tone heard is
// 1193180 / divisor Hz), so callers hear the same pitches as on the original speaker.
// The sound itself comes from the current ToneOutput; by default nothing is heard.

#include <QMutex>
#include <QtGlobal>
#include <vector>

namespace utils {

// Where tones go. Called from the beeper thread; implementations must be thread-safe.
class ToneOutput
{
public:
    virtual ~ToneOutput();
    virtual void start(int frequencyHz) = 0;
    virtual void stop() = 0;
};

// Silence: for machines without a sound output.
class NullToneOutput : public ToneOutput
{
public:
    void start(int) override {}
    void stop() override {}
};

// Records every start and stop with the time of the default clock's monotonic count.
class RecordingToneOutput : public ToneOutput
{
public:
    struct Event
    {
        enum Kind
        {
            Start,
            Stop
        };
        Kind kind;
        int frequencyHz; // 0 for Stop
        qint64 atMs;
    };

    void start(int frequencyHz) override;
    void stop() override;
    std::vector<Event> events() const;
    void clear();

private:
    mutable QMutex mutex_;
    std::vector<Event> events_;
};

// Sets the output of the speaker routines (not owned); nullptr gives silence.
void SetToneOutput(ToneOutput* output);
ToneOutput& CurrentToneOutput();

// The frequency actually played for a requested one: 1193180 / (1193180 / f); 0 when the
// divisor falls outside 1..65535 (f < 19, f > 1193180, negative f) or f is 0.
int PlayedFrequency(int frequencyHz);

// Starts the tone of PlayedFrequency(f); 0 or a frequency out of range stops the sound.
void SpeakerSound(int frequencyHz);
// Stops the sound.
void SpeakerNoSound();
// Sounds the tone, blocks the calling thread for durationMs, then stops the sound.
void SpeakerTone(int frequencyHz, int durationMs);

} // namespace utils
