#pragma once
// The program's speaker tones: while an InstalledToneOutput lives, the speaker routines
// (utils/SpeakerTone.h) sound through its output. The program installs one for its whole
// run: the square wave on the default audio output (silent where the machine has none),
// or, when the environment variable ZUK_TONE_LOG names a file, a log of every tone in
// that file (test runs: the alarm beeper can be followed from outside, nothing is heard).

#include "utils/SpeakerTone.h"

#include <QFile>
#include <QMutex>
#include <QString>
#include <memory>

namespace ws {

// Appends one line per tone to a file: "start <Hz>" and "stop". Thread-safe.
class ToneLogOutput : public utils::ToneOutput
{
public:
    explicit ToneLogOutput(const QString& fileName);
    void start(int frequencyHz) override;
    void stop() override;

private:
    void append(const QByteArray& line);

    QMutex mutex_;
    QFile file_;
};

// The output the program sounds through (see above); made on the GUI thread.
std::unique_ptr<utils::ToneOutput> MakeProgramToneOutput();

// Installs an output for its lifetime; afterwards the speaker routines are silent again.
class InstalledToneOutput
{
public:
    // The program's own output (MakeProgramToneOutput).
    InstalledToneOutput();
    explicit InstalledToneOutput(std::unique_ptr<utils::ToneOutput> output);
    ~InstalledToneOutput();
    InstalledToneOutput(const InstalledToneOutput&) = delete;
    InstalledToneOutput& operator=(const InstalledToneOutput&) = delete;

    utils::ToneOutput& Output() const { return *output_; }

private:
    std::unique_ptr<utils::ToneOutput> output_;
};

} // namespace ws
