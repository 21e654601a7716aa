/*
 * Copies the workstation's settings into the poll path: the poll period and the report intervals,
 * capacities and detail switch into a BusSettings value, and the speakers, wave files and link and
 * controller alarm blocking into a core's alarms and equipment states.
 */
#include "workstation/poll/PollSettings.h"

#include "workstation/model/WorkstationSettings.h"
#include "workstation/poll/PollCore.h"

namespace ws {

BusSettings BusSettingsOf(const WorkstationSettings& settings)
{
    BusSettings bus;
    bus.RequPeriod = settings.RequPeriod;
    bus.TmaxInterval = settings.TmaxInterval;
    bus.TmaxCapacity = settings.TmaxCapacity;
    bus.TlmaxInterval = settings.TlmaxInterval;
    bus.TlmaxCapacity = settings.TlmaxCapacity;
    bus.DetalReport = settings.DetalReport;
    return bus;
}

void ApplyAlarmSettings(PollCore& core, const WorkstationSettings& settings)
{
    // The whole sound setting is assigned at once, so a call after the settings panel changes
    // replaces every earlier value.
    core.Alarms.Sound = {settings.Speaker_HA, settings.Speaker_TA, settings.HardAlarm,
                         settings.ThermoAlarm};
    core.Equipment.Settings.InterfaceAlarm = settings.InterfaceAlarm;
    core.Equipment.Settings.DeviceAlarm = settings.DeviceAlarm;
}

} // namespace ws
