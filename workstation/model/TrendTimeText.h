#pragma once
// The time of day beside the main trend's locator. The trend's argument counts seconds
// from the calendar's day zero, far beyond the range of a 32-bit int.

#include <QString>

namespace ws {

// " hh:mm " of the time of day of `seconds`; " --:-- " when it is not a finite number.
QString TrendTimeText(double seconds);

} // namespace ws
