#pragma once
// Probes of an LED read-out as drawn: how bright its unlit segments are against the lit
// ones, and whether it draws any.

#include "components/display/LEDDisplay.h"

#include <QColor>
#include <QImage>

namespace testsupport {

// A colour number of the components (0x00BBGGRR) as a colour.
inline QColor LEDColorOf(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// How bright the unlit segments are against the lit ones.
inline double UnlitShare(const display::TLEDDisplay& display)
{
    return double(LEDColorOf(display.ColorLEDOff()).value()) /
           LEDColorOf(display.ColorLED()).value();
}

// Whether the read-out as drawn has pixels of its unlit colour.
inline bool DrawsUnlitSegments(display::TLEDDisplay& display)
{
    const QImage image = display.grab().toImage();
    const QColor unlit = LEDColorOf(display.ColorLEDOff());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == unlit)
                return true;
    return false;
}

} // namespace testsupport
