/*
 * Picks the colour of a strip read-out from its object's maximum temperature and limits, and the
 * slot each scroll button restarts the strip at.
 */
#include "workstation/model/LEDStripRules.h"

#include "utils/Numeric.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"

namespace ws {

uint32_t LEDDisplayColor(const PlantObject& o)
{
    if (o.MaxTemp() > o.TMAX())
        return kLEDAboveTMAXColor;
    // A maximum that rounds to kNoTemperature means no data, so it never shows as below TMIN.
    const bool hasData = utils::RoundToInt(o.MaxTemp()) != int(kNoTemperature);
    if (hasData && o.MaxTemp() < o.TMIN())
        return kLEDBelowTMINColor;
    return kLEDNormalColor;
}

int LEDScrollUpStart(int firstSlot)
{
    return firstSlot < 10 ? 0 : firstSlot - 10;
}

int LEDScrollDownStart(int lastSlot)
{
    return lastSlot >= kSilageSlotCount - 1 ? 0 : lastSlot + 1;
}

} // namespace ws
