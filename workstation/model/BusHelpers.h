#pragma once
// Reading of data-bus inputs and level counts for the forms and reports.

#include <functional>

namespace scada {
class TDataBus;
}

namespace ws {

constexpr double kNoValue = -128.0;

// The input's value; -128 when the index is outside the bus's inputs or the input is out
// of range.
double AnalogValueOrNone(scada::TDataBus& bus, int index);

// The largest level count among the objects of a building; 0 when there is none. The
// objects are visited through `forEachObject`, which calls its argument with each
// object's building number and level count.
using ObjectVisitor = std::function<void(int build, int levelCount)>;
int MaxLevelCountInBuild(int build, const std::function<void(const ObjectVisitor&)>& forEachObject);

} // namespace ws
