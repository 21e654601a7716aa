#pragma once
// Colours in the components' interface are the numbers 0x00BBGGRR (red in the low byte).
// Local conversion to and from QColor for the display components.

#include <QColor>

namespace display {

inline QColor QColorFromNumber(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline int NumberFromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace display
