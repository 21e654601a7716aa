/*
 * Makes speaker tones audible. start and stop only store a frequency, and a pull device reads that
 * frequency each time the audio sink asks for data, filling the request with FillSquareWave. The
 * first start queues the sink's creation onto this object's thread, so the calling thread never
 * touches audio objects. No output device, or a refused format, leaves it silent.
 */
#include "workstation/sound/AudioToneOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

namespace ws {

void FillSquareWave(int16_t* samples, int count, int frequencyHz, int sampleRate, int64_t& phase,
                    int16_t amplitude)
{
    // A zero or negative frequency writes count zero samples, and none for a negative count. The
    // reset phase makes the next tone begin at the start of a period.
    if (frequencyHz <= 0 || sampleRate <= 0) {
        std::fill_n(samples, std::max(count, 0), int16_t(0));
        phase = 0;
        return;
    }
    // Phase counts samples times the frequency, so no rounding drifts the pitch: the wave
    // is high in the first half of each period of sampleRate units.
    const int64_t period = sampleRate;
    for (int i = 0; i < count; ++i) {
        // Example at 44100 Hz and 900 Hz: each sample adds 900, so one period is 44100/900 = 49
        // samples, high while at is below 22050. The double modulo keeps at in range even for a
        // negative phase.
        const int64_t at = (phase % period + period) % period;
        samples[i] = at < period / 2 ? amplitude : int16_t(-amplitude);
        phase += frequencyHz;
    }
    // Reducing phase keeps it small across calls without shifting the wave.
    phase %= period;
}

namespace {

constexpr int kSampleRate = 44100;

// Pulls the square wave of the current frequency; silence between tones.
class SquareWaveDevice : public QIODevice
{
public:
    explicit SquareWaveDevice(const std::atomic<int>& frequency) : frequency_(frequency)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A read gives at most 4096 samples of two bytes each; an odd last byte of maxSize is not
        // filled.
        const int count = int(std::min<qint64>(maxSize / 2, 4096));
        std::vector<int16_t> samples(size_t(std::max(count, 0)));
        FillSquareWave(samples.data(), count, frequency_.load(), kSampleRate, phase_);
        for (int i = 0; i < count; ++i) {
            // Each sample is written low byte first.
            data[2 * i] = char(uint16_t(samples[size_t(i)]) & 0xFF);
            data[2 * i + 1] = char(uint16_t(samples[size_t(i)]) >> 8);
        }
        return qint64(count) * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const std::atomic<int>& frequency_;
    int64_t phase_ = 0;
};

} // namespace

AudioToneOutput::AudioToneOutput(QObject* parent) : QObject(parent)
{
    silent_ = QMediaDevices::defaultAudioOutput().isNull();
}

AudioToneOutput::~AudioToneOutput()
{
    if (sink_)
        sink_->stop();
    delete sink_;
}

void AudioToneOutput::start(int frequencyHz)
{
    frequency_.store(std::max(frequencyHz, 0));
    // exchange lets only the first start ask for the sink; later calls only change the frequency
    // that the device reads.
    if (silent_ || sinkRequested_.exchange(true))
        return;
    // The sink belongs to this object's thread; the beeper thread only asks for it.
    QMetaObject::invokeMethod(
        this, [this] { OpenSink(); }, Qt::QueuedConnection);
}

void AudioToneOutput::stop()
{
    frequency_.store(0);
}

void AudioToneOutput::OpenSink()
{
    if (silent_ || sink_)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        silent_ = true;
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        silent_ = true;
        return;
    }
    generator_ = std::make_unique<SquareWaveDevice>(frequency_);
    sink_ = new QAudioSink(device, format);
    sink_->start(generator_.get());
}

} // namespace ws
