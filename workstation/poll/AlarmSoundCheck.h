#pragma once
// The alarm sound evaluated again after the dispatcher changed the speaker settings.

namespace ws {

class AlarmIndicator;
class AlarmSound;

// The alarm sound as the settings ask for it now: the beeper while a temperature alarm is
// unacknowledged with its speaker on, or an equipment alarm with its own; the wave of each
// such kind when one is set. Otherwise silence.
void ReevaluateAlarmSound(const AlarmIndicator& alarms, AlarmSound& sound);

} // namespace ws
