#pragma once
// The temperature alarms of the storage objects: after an object's evaluation its
// entered conditions (RaisedAlarms) and left ones (ReleasedAlarms) are written to the
// events log ('T' and 'I') and emptied, and the alarm indication is told.
//
// Counting is kept balanced per object: an object counts one condition while any of its
// conditions is in force, counted when the first enters and released when the last
// leaves, so that the warning neither stays up for ever nor vanishes while an alarm is
// in force. Every newly entered condition still signals.

#include "workstation/model/PlantModel.h"

#include <QString>
#include <array>
#include <vector>

namespace ws {

class AlarmIndicator;
class EventLog;
class PlantObject;

struct TemperatureEvent
{
    char Tag = 'T';
    QString Message;
    double Value = -128.0;
    QString Comment;
    bool operator==(const TemperatureEvent&) const = default;
};

// The events of the object's reported conditions in the order they are written, and
// the sets emptied. Only for an object with a reading.
std::vector<TemperatureEvent> TakeTemperatureEvents(PlantObject& object);

// TINC and TDEC in the comments: rounded to 2 decimals, shortest text, decimal comma.
QString RateLimitText(double limit);

class TemperatureAlarms
{
public:
    TemperatureAlarms(AlarmIndicator& alarms, EventLog* log) : alarms_(alarms), log_(log) {}

    // Reports the object's changes after its evaluation; an object without a reading
    // keeps its sets for the first evaluation that has one.
    void Report(PlantObject& object);

private:
    AlarmIndicator& alarms_;
    EventLog* log_;
    std::array<bool, kSilageSlotCount> counted_{};
};

} // namespace ws
