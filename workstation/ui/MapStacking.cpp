/*
 * Raises the map widgets of plant objects in the order MapStackingOrder gives, skipping objects
 * that are not TSilage widgets.
 */
#include "workstation/ui/MapStacking.h"

#include "workstation/model/PlantTables.h"
#include "workstation/ui/Silage.h"

namespace ws {

void StackMapObjects(const PlantModel& model)
{
    for (PlantObject* object : MapStackingOrder(model)) {
        if (auto* silage = dynamic_cast<TSilage*>(object))
            silage->raise();
    }
}

} // namespace ws
