#pragma once
// Colours in the components' interface are the numbers 0x00BBGGRR (red in the low byte);
// system colour numbers resolve through the application's palette.

#include "utils/gui/ColorNumber.h"

#include <QColor>

namespace display {

inline QColor QColorFromNumber(int color)
{
    return utils::ColorFromNumber(static_cast<uint32_t>(color));
}

inline int NumberFromQColor(const QColor& color)
{
    return static_cast<int>(utils::ColorToNumber(color));
}

} // namespace display
