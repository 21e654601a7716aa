#include "workstation/model/BusHelpers.h"

#include "components/scada/BusParameters.h"
#include "components/scada/DataBus.h"

#include <algorithm>

namespace ws {

double AnalogValueOrNone(scada::TDataBus& bus, int index)
{
    if (index < 0 || index >= bus.GetAnalogInpsCount())
        return kNoValue;
    scada::TAnalogParameter* input = bus.GetAnalogInput(index);
    if (!input)
        return kNoValue;
    const double value = input->GetValue();
    return input->OutOfRange ? kNoValue : value;
}

int MaxLevelCountInBuild(int build, const std::function<void(const ObjectVisitor&)>& forEachObject)
{
    int most = 0;
    if (forEachObject)
        forEachObject([&](int objectBuild, int levelCount) {
            if (objectBuild == build)
                most = std::max(most, levelCount);
        });
    return most;
}

} // namespace ws
