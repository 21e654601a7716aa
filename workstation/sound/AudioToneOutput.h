#pragma once
// Speaker tones on the sound output: a square wave played through QAudioSink. Where the
// machine has no audio output it stays silent; it never fails. Install it with
// utils::SetToneOutput for the speaker routines to be heard.

#include "utils/SpeakerTone.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>

class QAudioSink;
class QIODevice;

namespace ws {

// Fills count samples of signed 16-bit mono PCM with a square wave of frequencyHz at
// sampleRate, continuing from phase (the position in the current period, in units of
// 1/sampleRate of a period; updated); a frequency of 0 gives silence and resets it.
void FillSquareWave(int16_t* samples, int count, int frequencyHz, int sampleRate, int64_t& phase,
                    int16_t amplitude = 8000);

class AudioToneOutput : public QObject, public utils::ToneOutput
{
    Q_OBJECT

public:
    // Must be made on a thread with an event loop (the GUI thread).
    explicit AudioToneOutput(QObject* parent = nullptr);
    ~AudioToneOutput() override;

    // True when there is no sound output: start and stop change nothing audible.
    bool Silent() const { return silent_; }
    // The frequency sounding now, 0 for none (what start/stop last set).
    int Frequency() const { return frequency_.load(); }

    // Thread-safe: called from the beeper thread.
    void start(int frequencyHz) override;
    void stop() override;

private:
    void OpenSink();

    std::atomic<bool> silent_{true};
    std::atomic<bool> sinkRequested_{false};
    std::atomic<int> frequency_{0};
    std::unique_ptr<QIODevice> generator_;
    QAudioSink* sink_ = nullptr;
};

} // namespace ws
