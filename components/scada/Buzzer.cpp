/*
 * Drives the speaker from a 250 ms timer. SetSignal restarts the pattern at step 0 with the
 * speaker off and starts or stops the timer. Each tick asks Sounds whether the current step of the
 * eight-step cycle is on, then sounds the tone or silences it and moves to the next step.
 */
#include "components/scada/Buzzer.h"

#include "utils/SpeakerTone.h"

#include <QTimer>

namespace scada {

TBuzzer::TBuzzer(QObject* owner) : QObject(owner), timer_(new QTimer(this))
{
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, &TBuzzer::TimerTick);
}

TBuzzer::~TBuzzer()
{
    // A buzzer going away in the middle of a beep must not leave the speaker sounding.
    timer_->stop();
    speakerOff();
}

void TBuzzer::speakerOff()
{
    utils::SpeakerNoSound();
    sounding_ = false;
}

bool TBuzzer::Sounds(TBuzzerSignal signal, int step)
{
    switch (signal) {
    case bsPermanent:
        return true;
    case bsWarning:
        // Bit 1 of the step is clear for steps 0, 1, 4 and 5, so these sound and 2, 3, 6 and 7 do
        // not.
        return (step & 2) == 0;
    case bsAlarm:
        // Only steps 0, 2 and 4 sound; step 6 is even but not below 5, so it stays silent.
        return step % 2 == 0 && step < 5;
    case bsNosound:
    default:
        return false;
    }
}

void TBuzzer::SetSignal(TBuzzerSignal signal)
{
    if (signal == signal_)
        return;
    speakerOff();
    step_ = 0;
    signal_ = signal;
    if (signal == bsNosound)
        timer_->stop();
    else
        timer_->start();
}

void TBuzzer::TimerTick()
{
    if (Sounds(signal_, step_)) {
        utils::SpeakerSound(tone_);
        sounding_ = true;
    } else {
        speakerOff();
    }
    // Wraps 7 back to 0, so the eight-step cycle repeats every 2 seconds.
    step_ = (step_ + 1) % 8;
}

} // namespace scada
