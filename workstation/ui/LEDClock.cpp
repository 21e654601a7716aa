/*
 * Creates the LED clock at a fixed 96 by 26 pixels with 18-pixel-high, 10-pixel-wide digits, set
 * to show the current time, and calls OnTimerTick once straight away before returning it.
 */
#include "workstation/ui/LEDClock.h"

#include "components/display/LEDTimeDisplay.h"

namespace ws {

display::TLEDTimeDisplay* MakeLEDClock(QWidget* parent)
{
    auto* clock = new display::TLEDTimeDisplay(parent);
    clock->setObjectName(QStringLiteral("LEDTimeDisplay"));
    clock->SetDigitHeight(18);
    clock->SetDigitWidth(10);
    clock->SetLEDContrast(display::kReadoutLEDContrast);
    clock->setFixedSize(kLEDClockWidth, kLEDClockHeight);
    clock->SetShowCurrentTime(true);
    clock->OnTimerTick();
    return clock;
}

} // namespace ws
