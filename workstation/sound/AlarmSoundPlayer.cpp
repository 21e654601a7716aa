#include "workstation/sound/AlarmSoundPlayer.h"

#include "workstation/sound/BeepThread.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace ws {

AlarmSoundPlayer::AlarmSoundPlayer() = default;

AlarmSoundPlayer::~AlarmSoundPlayer()
{
    StopWave();
    StopBeeper();
}

bool AlarmSoundPlayer::BeeperRunning() const
{
    return beeper_ != nullptr;
}

void AlarmSoundPlayer::StartBeeper()
{
    if (beeper_)
        return;
    beeper_ = std::make_unique<TBeepThread>(true);
    beeper_->Resume();
}

void AlarmSoundPlayer::StopBeeper()
{
    beeper_.reset(); // the destructor stops the thread and waits for it
}

void AlarmSoundPlayer::PlayWaveLoop(const QString& fileName)
{
    StopWave();
    // Where the machine has no sound output, or the file is missing, the wave is silent.
    if (QMediaDevices::defaultAudioOutput().isNull() || !QFileInfo(fileName).isFile())
        return;
    if (!effect_)
        effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    effect_->setLoopCount(QSoundEffect::Infinite);
    effect_->play();
    wave_ = fileName;
}

void AlarmSoundPlayer::StopWave()
{
    if (effect_)
        effect_->stop();
    wave_.clear();
}

} // namespace ws
