#pragma once
// The three trends of the report form's upper graph for an object or a group: the slot
// and caption of each (the colour legend and the choice of the trend the level trend
// follows), and the trend colours kept in the settings file.

#include "workstation/model/FriendsFile.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ws {

class PlantModel;
class PlantObject;

struct ReportTrendItem
{
    int Slot = -1;   // the object's slot; -1: the trend shows nothing
    QString Caption; // the object's hint text; empty without an object
    // The level trend can follow it: an object with suspensions (and so levels).
    bool Selectable = false;
    bool operator==(const ReportTrendItem&) const = default;
};
using ReportTrendItems = std::array<ReportTrendItem, kGroupTrendCount>;

// One object: its own trend first, the others empty. A group: one trend per slot of
// the group; a slot without an object in the plant is no trend.
ReportTrendItems MakeReportTrendItems(const PlantModel& model, const PlantObject* object,
                                      const TSilageGroup* group);
// The first item the level trend can follow; -1 when there is none.
int FirstSelectableItem(const ReportTrendItems& items);

// The settings key of trend i (0-based) in section "Reports": "Trend1Color" ...
QString TrendColorKey(int trend);
// A colour number as the settings file keeps it: "0x" and 8 hexadecimal digits.
QString TrendColorText(uint32_t color);
// Writes the colour of trend i into the settings file; false when it could not.
bool WriteTrendColor(const QString& iniPath, int trend, uint32_t color);

} // namespace ws
