#pragma once
// The real alarm sound: the beeper thread and a wave file looped through QSoundEffect.
// The wave is silent where the machine has no audio output or the file is missing.

#include "workstation/poll/AlarmIndicator.h"

#include <memory>

class QSoundEffect;

namespace ws {

class TBeepThread;

class AlarmSoundPlayer : public AlarmSound
{
public:
    AlarmSoundPlayer();
    ~AlarmSoundPlayer() override;

    bool BeeperRunning() const override;
    void StartBeeper() override;
    void StopBeeper() override;
    void PlayWaveLoop(const QString& fileName) override;
    void StopWave() override;

    // The wave playing now ("" none): what PlayWaveLoop took and could play.
    QString PlayingWave() const { return wave_; }

private:
    std::unique_ptr<TBeepThread> beeper_;
    std::unique_ptr<QSoundEffect> effect_;
    QString wave_;
};

} // namespace ws
