/*
 * Keeps two counts apart: conditions_ counts conditions in force, while unacked_ and the view's
 * Counter count signals since the last acknowledgement. RaiseAlarm adds to either or both.
 * ReleaseAlarm takes one condition away. AcknowledgeAlarms clears every signal. The panel hides
 * only when both counts are zero, and every path that changes the view ends in Notify, so Changed
 * sees each change.
 */
#include "workstation/poll/AlarmIndicator.h"

#include "workstation/poll/EventLog.h"

#include <QCoreApplication>

namespace ws {

AlarmSound::~AlarmSound() = default;

AlarmIndicator::AlarmIndicator(AlarmSound* sound) : sound_(sound)
{
    // The hook checks for an application object first, so a signal raised where none exists
    // processes nothing.
    ProcessPendingMessages = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
}

int AlarmIndicator::UnackedAlarms(int kind) const
{
    // Kinds other than 0 and 1 have no slot in unacked_ and report 0.
    return kind == EquipmentAlarm || kind == TemperatureAlarm ? unacked_[size_t(kind)] : 0;
}

void AlarmIndicator::RaiseAlarm(int kind, bool raise, bool signal)
{
    // With neither a new condition nor a signal, the view is left alone and Changed is not called.
    if (!raise && !signal)
        return;
    const bool known = kind == EquipmentAlarm || kind == TemperatureAlarm;
    // The panel is shown for any raise or signal, even of a kind other than 0 or 1.
    view_.PanelVisible = true;
    if (raise)
        ++conditions_;
    if (signal) {
        view_.ImageVisible = true;
        view_.Blinking = true;
        // A signal of an unknown kind still blinks and adds to Counter, but it gets no per-kind
        // tally and no sound.
        if (known)
            ++unacked_[size_t(kind)];
        ++view_.Counter;
        view_.CounterActive = true;
        Notify();
        // This runs after Notify, so the updated view is already handed to Changed before pending
        // messages are processed.
        if (ProcessPendingMessages)
            ProcessPendingMessages();
        // Any kind that is not EquipmentAlarm reads Speaker_TA here, but the known check below
        // keeps unknown kinds silent.
        const bool soundOn = kind == EquipmentAlarm ? Sound.Speaker_HA : Sound.Speaker_TA;
        if (known && soundOn && sound_) {
            // A second signal leaves a running beeper alone. The wave is replaced, so the wave of
            // the kind signalled last keeps looping.
            if (!sound_->BeeperRunning())
                sound_->StartBeeper();
            const QString& wave = kind == EquipmentAlarm ? Sound.HardAlarm : Sound.ThermoAlarm;
            if (!wave.isEmpty())
                sound_->PlayWaveLoop(wave);
        }
        return;
    }
    view_.ImageVisible = true; // a condition without a signal: a still image
    Notify();
}

void AlarmIndicator::ReleaseAlarm()
{
    // A release with no condition counted leaves the count at zero rather than negative, but
    // Notify is still called.
    if (conditions_ > 0)
        --conditions_;
    // A signal outlives its condition. For example, a raise with a signal and then a release
    // leaves conditions_ 0 and Counter 1, so the panel keeps blinking until it is acknowledged.
    if (conditions_ == 0 && view_.Counter == 0) {
        view_.Blinking = false;
        view_.ImageVisible = false;
        view_.PanelVisible = false;
    }
    Notify();
}

void AlarmIndicator::AcknowledgeAlarms(const QString& dispatcherSurname)
{
    // With nothing to acknowledge, no marks are cleared, no event is written and the sound is not
    // touched.
    if (view_.Counter == 0)
        return;
    if (ClearEquipmentMarks)
        ClearEquipmentMarks();
    if (Log)
        Log->WriteEvent(EventTag::kOperator,
                        QStringLiteral("Диспетчер ") + dispatcherSurname +
                            QStringLiteral(" подтвердил принятие аварийного сигнала."));
    unacked_ = {};
    view_.Counter = 0;
    view_.CounterActive = false;
    view_.Blinking = false;
    // Conditions still in force keep a still image on the panel once the blinking stops.
    view_.ImageVisible = conditions_ != 0;
    view_.PanelVisible = conditions_ != 0;
    if (sound_) {
        sound_->StopBeeper();
        sound_->StopWave();
    }
    Notify();
}

void AlarmIndicator::Notify()
{
    if (Changed)
        Changed();
}

} // namespace ws
