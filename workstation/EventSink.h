#pragma once
// Where the alarm and equipment code writes its events: tag letter, message, comment and
// value (-128 = none), the arguments of the events log's WriteEvent.

#include <QString>
#include <functional>

namespace ws {

using EventSink =
    std::function<void(char tag, const QString& message, const QString& comment, double value)>;

// The value of an event that has none.
constexpr double NoEventValue = -128.0;

} // namespace ws
