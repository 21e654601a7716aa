/*
 * Builds the upper graph's trend items from one object or from a group's slots, and formats and
 * writes the trend colours stored under section "Reports".
 */
#include "workstation/model/ReportTrends.h"

#include "platform/IniFile.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"

namespace ws {

namespace {

ReportTrendItem ItemOf(const PlantObject* object)
{
    // A missing object gives the default item: slot -1, empty caption, not selectable.
    if (!object)
        return {};
    return {object->Slot(), object->HintText(), object->TSBCount() > 0};
}

} // namespace

ReportTrendItems MakeReportTrendItems(const PlantModel& model, const PlantObject* object,
                                      const TSilageGroup* group)
{
    ReportTrendItems items;
    // A single object fills only item 0; the remaining items stay default.
    if (!group) {
        items[0] = ItemOf(object);
        return items;
    }
    for (int t = 0; t < kGroupTrendCount; ++t)
        items[t] = ItemOf(model.ObjectAt(group->Slots[t]));
    return items;
}

int FirstSelectableItem(const ReportTrendItems& items)
{
    for (int t = 0; t < int(items.size()); ++t)
        if (items[t].Selectable)
            return t;
    return -1;
}

QString TrendColorKey(int trend)
{
    // The trend index is 0-based, so trend 0 is stored as "Trend1Color".
    return QStringLiteral("Trend%1Color").arg(trend + 1);
}

QString TrendColorText(uint32_t color)
{
    // Only the digits are upper-cased, so 0xff00 becomes "0x0000FF00".
    return QStringLiteral("0x") + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

bool WriteTrendColor(const QString& iniPath, int trend, uint32_t color)
{
    return platform::IniFile(iniPath).WriteString(QStringLiteral("Reports"), TrendColorKey(trend),
                                                  TrendColorText(color));
}

} // namespace ws
