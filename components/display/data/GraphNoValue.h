#pragma once

#include <limits>

namespace display {

// Marks a gap in a graph series: the most negative finite double.
constexpr double kGraphNoValue = -std::numeric_limits<double>::max();

} // namespace display
