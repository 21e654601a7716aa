#pragma once
// The small framed value label a graph shows beside the mouse.

#include "utils/gui/Canvas.h"
#include "utils/gui/DrawAttributes.h"

#include <QRect>
#include <QString>

namespace utils {

// Draws `text` in a box of text width + 6 by text height + 6 filled with `background`
// (0x00BBGGRR), silver left and top edges, grey right and bottom edges, the text 3 pixels
// in. The box starts at (x, y) but is moved right/down to the limits' left/top and
// left/up so that it ends at their right/bottom; `limits` is inclusive (right() and
// bottom() are the last usable pixels), so pass QRect(QPoint(0, 0), QPoint(w - 1, h - 1)).
// A box larger than the limits sticks out at the left or top. The canvas's pen, brush and
// font are the same afterwards.
void DrawTextLabel(Canvas& canvas, const FONT_ATTRIB& font, uint32_t background,
                   const QRect& limits, int x, int y, const QString& text);

} // namespace utils
