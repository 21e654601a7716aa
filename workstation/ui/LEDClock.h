#pragma once
// The workstation's LED clock ("LEDTimeDisplay"): the time of day, following the clock.
// It lives on the main form; the object map borrows it while it is shown.

#include "components/display/LEDTimeDisplay.h"
#include "components/display/ReadoutLook.h"

namespace ws {

inline constexpr int kLEDClockWidth = 96;
inline constexpr int kLEDClockHeight = 26;

display::TLEDTimeDisplay* MakeLEDClock(QWidget* parent);

} // namespace ws
