/*
 * Draws a rectangle's outline as a bevel: one pen traces the top and left edges, and a second
 * continues around the bottom and right.
 */
#include "components/display/BevelLines.h"

namespace display {

void DrawBevelLines(utils::Canvas& canvas, const QRect& r, const QColor& upperLeft,
                    const QColor& lowerRight)
{
    // An empty rectangle draws nothing.
    if (r.isEmpty())
        return;
    QPainter& painter = canvas.painter();
    painter.setPen(QPen(upperLeft, 1));
    canvas.MoveTo(r.right(), r.top());
    canvas.LineTo(r.left(), r.top());
    canvas.LineTo(r.left(), r.bottom());
    painter.setPen(QPen(lowerRight, 1));
    canvas.LineTo(r.right(), r.bottom());
    canvas.LineTo(r.right(), r.top());
}

} // namespace display
