#pragma once
// What the poll path takes from the workstation's settings: the buses' periods and report
// bases, and the alarms' sound and blocking switches.

#include "workstation/poll/PlantBuses.h"

namespace ws {

class PollCore;
struct WorkstationSettings;

// The poll period, the report intervals and capacities of DataBus2 and DataBus3, and
// whether the detail base is kept.
BusSettings BusSettingsOf(const WorkstationSettings& settings);

// The speakers, the wave files and the blocking of link and controller alarms, taken by
// the core's alarms at the start and again after every change in the settings panel.
void ApplyAlarmSettings(PollCore& core, const WorkstationSettings& settings);

} // namespace ws
