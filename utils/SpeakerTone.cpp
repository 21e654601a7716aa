/*
 * Routes speaker tones to a replaceable output. Each request is first snapped to a pitch the
 * interval timer's divisor can produce, and is then started or stopped on whichever ToneOutput is
 * installed, falling back to a silent one. The recording output stamps each event and appends it
 * under a mutex, so its list can be read from another thread while tones play.
 */
#include "utils/SpeakerTone.h"

#include "platform/DateTime.h"

#include <QThread>
#include <atomic>

namespace utils {

namespace {

// Input clock of the PC's programmable interval timer, in Hz.
constexpr int kTimerClockHz = 1193180;

NullToneOutput nullOutput;
// This is atomic because the beeper thread reads it while another thread may install an output;
// the pointee is not owned.
std::atomic<ToneOutput*> currentOutput{nullptr};

} // namespace

ToneOutput::~ToneOutput() = default;

void RecordingToneOutput::start(int frequencyHz)
{
    // The time is taken before locking, so waiting on the mutex does not delay the stamp.
    const qint64 at = platform::DefaultClock().monotonicMs();
    QMutexLocker lock(&mutex_);
    events_.push_back({Event::Start, frequencyHz, at});
}

void RecordingToneOutput::stop()
{
    const qint64 at = platform::DefaultClock().monotonicMs();
    QMutexLocker lock(&mutex_);
    events_.push_back({Event::Stop, 0, at});
}

std::vector<RecordingToneOutput::Event> RecordingToneOutput::events() const
{
    QMutexLocker lock(&mutex_);
    return events_;
}

void RecordingToneOutput::clear()
{
    QMutexLocker lock(&mutex_);
    events_.clear();
}

void SetToneOutput(ToneOutput* output)
{
    currentOutput.store(output);
}

ToneOutput& CurrentToneOutput()
{
    ToneOutput* output = currentOutput.load();
    return output ? *output : nullOutput;
}

int PlayedFrequency(int frequencyHz)
{
    if (frequencyHz <= 0)
        return 0;
    // The timer's divisor register has 16 bits; 0 would mean 65536, a wrong pitch.
    const int divisor = kTimerClockHz / frequencyHz;
    if (divisor < 1 || divisor > 65535)
        return 0;
    // A 3000 Hz request gives divisor 1193180 / 3000 = 397 and plays 1193180 / 397 = 3005 Hz; 18
    // Hz gives divisor 66287, which is out of range, so 0 is returned.
    return kTimerClockHz / divisor;
}

void SpeakerSound(int frequencyHz)
{
    const int played = PlayedFrequency(frequencyHz);
    if (played == 0)
        CurrentToneOutput().stop();
    else
        CurrentToneOutput().start(played);
}

void SpeakerNoSound()
{
    CurrentToneOutput().stop();
}

void SpeakerTone(int frequencyHz, int durationMs)
{
    SpeakerSound(frequencyHz);
    // A zero or negative duration gives no pause: the sound is started and stopped at once.
    if (durationMs > 0)
        QThread::msleep(static_cast<unsigned long>(durationMs));
    SpeakerNoSound();
}

} // namespace utils
