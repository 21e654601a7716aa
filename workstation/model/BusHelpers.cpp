/*
 * Reads analog inputs of a data bus and returns kNoValue (-128) for an index outside the bus, a
 * missing input or an input flagged out of range. It can also ask the processor to load a list of
 * input parameters ahead of reading them. It finds the largest level count among a building's
 * objects by handing a visitor to a walk over the objects that the caller supplies.
 */
#include "workstation/model/BusHelpers.h"

#include "components/scada/BusParameters.h"
#include "components/scada/DataBus.h"

#include <algorithm>

namespace ws {

double AnalogValueOrNone(scada::TDataBus& bus, int index)
{
    // The index is checked against the input count before GetAnalogInput is asked, so a negative
    // or too large index never reaches the bus.
    if (index < 0 || index >= bus.GetAnalogInpsCount())
        return kNoValue;
    scada::TAnalogParameter* input = bus.GetAnalogInput(index);
    if (!input)
        return kNoValue;
    const double value = input->GetValue();
    // The value is read first and then dropped when OutOfRange is set, so a flagged input never
    // shows its raw number.
    return input->OutOfRange ? kNoValue : value;
}

void PrefetchAnalogInputs(const scada::TDataBus& bus, std::span<const int16_t> inputs)
{
    for (const int16_t index : inputs) {
        const scada::TAnalogParameter* input = bus.GetAnalogInput(index);
        if (!input)
            continue;
        const char* bytes = reinterpret_cast<const char*>(input);
        // One prefetch for each 64-byte step covers the whole parameter object; a 150-byte object
        // gets prefetches at offsets 0, 64 and 128.
        for (size_t line = 0; line < sizeof(scada::TAnalogParameter); line += 64)
            __builtin_prefetch(bytes + line);
    }
}

int MaxLevelCountInBuild(int build, const std::function<void(const ObjectVisitor&)>& forEachObject)
{
    // Starts at 0, so an empty visitor, or a building with no objects, yields 0.
    int most = 0;
    if (forEachObject)
        forEachObject([&](int objectBuild, int levelCount) {
            if (objectBuild == build)
                most = std::max(most, levelCount);
        });
    return most;
}

} // namespace ws
