#pragma once
// The workstation's LED clock ("LEDTimeDisplay"): the time of day, following the clock.
// It lives on the main form; the object map borrows it while it is shown.

#include "components/display/LEDTimeDisplay.h"

namespace ws {

inline constexpr int LEDClockWidth = 96;
inline constexpr int LEDClockHeight = 26;

display::TLEDTimeDisplay* MakeLEDClock(QWidget* parent);

} // namespace ws
