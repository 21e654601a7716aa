#pragma once
// The alarm counting and signalling of the workstation. An alarm has two aspects: a
// condition in force (counted, keeping the warning visible until every condition has
// ended) and a signal demanding attention (blinking, counter, sound) until the dispatcher
// acknowledges it. The warning panel (WarningPanel.h) only shows View(); the sound goes
// through AlarmSound, so this class runs without a window or a sound device.

#include <QString>
#include <array>
#include <functional>

namespace ws {

class EventLog;

enum AlarmKind
{
    EquipmentAlarm = 0,
    TemperatureAlarm = 1
};

// Sound settings per alarm kind ([General] Speaker_HA/Speaker_TA, [Sounds] HardAlarm/
// ThermoAlarm).
struct AlarmSoundSettings
{
    bool Speaker_HA = true;
    bool Speaker_TA = true;
    QString HardAlarm;   // wave file looped on equipment alarms; "" none
    QString ThermoAlarm; // wave file looped on temperature alarms; "" none
};

// The sound edge: the beeper thread and the looping wave. AlarmSoundPlayer
// (AlarmSoundPlayer.h) is the real one.
class AlarmSound
{
public:
    virtual ~AlarmSound();
    virtual bool BeeperRunning() const = 0;
    virtual void StartBeeper() = 0;
    virtual void StopBeeper() = 0; // tells the beeper to stop and waits for it
    virtual void PlayWaveLoop(const QString& fileName) = 0; // replaces a playing wave
    virtual void StopWave() = 0;
};

// What the warning panel shows.
struct AlarmView
{
    bool PanelVisible = false;
    bool ImageVisible = false;
    bool Blinking = false;
    int Counter = 0; // UAC value: signals since the last acknowledgement
    bool CounterActive = false;

    bool operator==(const AlarmView&) const = default;
};

class AlarmIndicator
{
public:
    // sound may be nullptr (silence); it must outlive the indicator.
    explicit AlarmIndicator(AlarmSound* sound = nullptr);

    AlarmSoundSettings Sound;
    // Where the acknowledgement event goes (not owned; nullptr writes none).
    EventLog* Log = nullptr;
    // Clears the equipment's unacknowledged marks at an acknowledgement.
    std::function<void()> ClearEquipmentMarks;
    // Lets the application process its pending messages after a signal (so the warning is
    // painted at once); by default QCoreApplication::processEvents when an application
    // exists.
    std::function<void()> ProcessPendingMessages;
    // Called after every change of View().
    std::function<void()> Changed;

    // kind 0 or 1; raise counts a new condition, signal demands attention.
    void RaiseAlarm(int kind, bool raise, bool signal);
    // One condition has ended.
    void ReleaseAlarm();
    // The dispatcher has taken notice; dispatcherSurname goes into the 'O' event.
    void AcknowledgeAlarms(const QString& dispatcherSurname);

    int ConditionCount() const { return conditions_; }
    int UnackedAlarms(int kind) const;
    const AlarmView& View() const { return view_; }

private:
    void Notify();

    AlarmSound* sound_;
    int conditions_ = 0;
    std::array<int, 2> unacked_{};
    AlarmView view_;
};

} // namespace ws
