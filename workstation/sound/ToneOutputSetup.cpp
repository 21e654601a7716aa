/*
 * Picks the program's tone output: a file log when ZUK_TONE_LOG is set, otherwise the audio square
 * wave. It installs that output globally for as long as an InstalledToneOutput lives.
 */
#include "workstation/sound/ToneOutputSetup.h"

#include "platform/RegularFile.h"
#include "workstation/sound/AudioToneOutput.h"

namespace ws {

ToneLogOutput::ToneLogOutput(const QString& fileName) : file_(fileName)
{
    (void)platform::OpenOrMakeRegularFile(file_, QIODevice::WriteOnly | QIODevice::Append);
}

void ToneLogOutput::start(int frequencyHz)
{
    append("start " + QByteArray::number(frequencyHz) + '\n');
}

void ToneLogOutput::stop()
{
    append("stop\n");
}

void ToneLogOutput::append(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    // When the file could not be opened, every tone does nothing. The flush puts each line in the
    // file before the next tone.
    if (!file_.isOpen())
        return;
    file_.write(line);
    file_.flush();
}

std::unique_ptr<utils::ToneOutput> MakeProgramToneOutput()
{
    const QString log = qEnvironmentVariable("ZUK_TONE_LOG");
    if (!log.isEmpty())
        return std::make_unique<ToneLogOutput>(log);
    return std::make_unique<AudioToneOutput>();
}

InstalledToneOutput::InstalledToneOutput() : InstalledToneOutput(MakeProgramToneOutput()) {}

InstalledToneOutput::InstalledToneOutput(std::unique_ptr<utils::ToneOutput> output)
    : output_(std::move(output))
{
    utils::SetToneOutput(output_.get());
}

InstalledToneOutput::~InstalledToneOutput()
{
    // The global output is cleared only while it is still this one, so an output installed later
    // stays in place.
    if (&utils::CurrentToneOutput() == output_.get())
        utils::SetToneOutput(nullptr);
}

} // namespace ws
