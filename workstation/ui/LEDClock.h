#pragma once
// The workstation's LED clock ("LEDTimeDisplay"): the time of day, following the clock.
// It lives on the main form; the object map borrows it while it is shown.

#include "components/display/LEDTimeDisplay.h"

namespace ws {

inline constexpr int kLEDClockWidth = 96;
inline constexpr int kLEDClockHeight = 26;
// The small read-outs of the forms (the clock, the strip, the markers' read-outs) draw
// their unlit segments at a tenth of the lit colour: at their size a brighter shade
// makes every digit read as an 8.
inline constexpr qint16 kSmallReadoutLEDContrast = 9;

display::TLEDTimeDisplay* MakeLEDClock(QWidget* parent);

} // namespace ws
