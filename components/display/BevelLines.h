#pragma once
// The two-colour bevel line of meters: the upper and left edges in one colour, the lower
// and right edges in the other, drawn as the library's lines (end points left out).

#include "utils/gui/Canvas.h"

#include <QColor>
#include <QRect>

namespace display {

// The edges of r (pixels r.left()..r.right(), r.top()..r.bottom()): (right, top) to
// (left, top) to (left, bottom) in upperLeft, then (left, bottom) to (right, bottom) to
// (right, top) in lowerRight.
void DrawBevelLines(utils::Canvas& canvas, const QRect& r, const QColor& upperLeft,
                    const QColor& lowerRight);

} // namespace display
