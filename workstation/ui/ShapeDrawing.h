#pragma once
// Drawing and hit-testing of the plant shapes: a shaded gradient rectangle (a cylinder
// seen from the side), a filled rhombus, a point-in-rhombus test, segment intersection
// and clipping of a segment to a rectangle. Rectangles follow the canvas convention:
// right and bottom exclusive.

#include "utils/gui/Canvas.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <cstdint>

class QPainter;

namespace ws {

// Black outline of (x1, y1, x2, y2), then nested rectangles one pixel narrower each side,
// darkest near the left and right edges and the base colour in the middle: for
// i = n-1 .. 1 (n = width div 2) the shade ColorAdjust(base, RoundToInt(-80 i^3 / n^3)).
// Top and bottom rows inside the outline take the shades too. Pen and brush are kept.
// A rectangle narrower than 2 pixels gets its outline only.
void FillGradientRect(utils::Canvas& canvas, int x1, int y1, int x2, int y2, uint32_t baseColor);

// A rhombus with its corners at the middles of the box's sides: outline in the current
// pen, inside filled with the current brush. An empty box draws nothing.
void DrawRhombus(utils::Canvas& canvas, int x1, int y1, int x2, int y2);

// A circle in the 16 x 16 box at topLeft: a black outline one pixel wide around `fill`,
// without antialiasing, as QPainter::drawEllipse draws it there. A map repaints hundreds
// of them at a time, so the circle is drawn once per colour and its pixels copied.
void DrawStateCircle(QPainter& painter, QPoint topLeft, const QColor& fill);

// Whether (x, y), relative to the top-left corner of a width x height box, lies in the
// inscribed rhombus (edges inside). An empty box contains nothing.
bool PointInRhombus(int width, int height, int x, int y);

// The crossing point of segments A-B and C-D (ends included), rounded to whole pixels.
// False for parallel segments (both vertical, both horizontal, equal slopes) and when
// the crossing of the two lines lies outside either segment.
bool SegmentIntersection(QPoint& out, QPoint a, QPoint b, QPoint c, QPoint d);

// The part of segment P-Q inside `rect` (right and bottom exclusive) as two end points.
// False when the segment does not cross the rectangle in two distinct points and no end
// lies inside.
bool ClipSegmentToRect(QPoint& p1, QPoint& p2, const QRect& rect, QPoint p, QPoint q);

} // namespace ws
