/*
 * Recomputes the alarm sound from the current speaker settings and the per-kind unacknowledged
 * counts, not from what is playing now. The beeper runs while either qualifying kind is
 * unacknowledged, and otherwise both the beeper and the wave stop.
 */
#include "workstation/poll/AlarmSoundCheck.h"

#include "workstation/poll/AlarmIndicator.h"

namespace ws {

void ReevaluateAlarmSound(const AlarmIndicator& alarms, AlarmSound& sound)
{
    const AlarmSoundSettings& s = alarms.Sound;
    const bool thermo = s.Speaker_TA && alarms.UnackedAlarms(TemperatureAlarm) > 0;
    const bool hard = s.Speaker_HA && alarms.UnackedAlarms(EquipmentAlarm) > 0;
    if (!thermo && !hard) {
        if (sound.BeeperRunning())
            sound.StopBeeper();
        // The wave is stopped even when the beeper was already off.
        sound.StopWave();
        return;
    }
    if (!sound.BeeperRunning())
        sound.StartBeeper();
    // The old wave is stopped before any new one starts. When both kinds qualify, the equipment
    // wave is played last, and per the interface it replaces the temperature wave.
    sound.StopWave();
    if (thermo && !s.ThermoAlarm.isEmpty())
        sound.PlayWaveLoop(s.ThermoAlarm);
    if (hard && !s.HardAlarm.isEmpty())
        sound.PlayWaveLoop(s.HardAlarm);
}

} // namespace ws
