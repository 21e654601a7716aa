#pragma once
// Reading of data-bus inputs and level counts for the forms and reports.

#include <cstdint>
#include <functional>
#include <span>

namespace scada {
class TDataBus;
}

namespace ws {

constexpr double kNoValue = -128.0;

// The input's value; -128 when the index is outside the bus's inputs or the input is out
// of range.
double AnalogValueOrNone(scada::TDataBus& bus, int index);
// Asks the processor to fetch the parameters of these inputs (each in memory of its own),
// so that reading them one after another waits for all the misses together, not in turn.
void PrefetchAnalogInputs(const scada::TDataBus& bus, std::span<const int16_t> inputs);

// The largest level count among the objects of a building; 0 when there is none. The
// objects are visited through `forEachObject`, which calls its argument with each
// object's building number and level count.
using ObjectVisitor = std::function<void(int build, int levelCount)>;
int MaxLevelCountInBuild(int build, const std::function<void(const ObjectVisitor&)>& forEachObject);

} // namespace ws
