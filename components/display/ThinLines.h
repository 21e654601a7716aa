#pragma once
// Many short thin lines drawn straight into the painter's image. A line's pixels depend
// only on the difference of its ends (their coordinates are whole), so each shape is
// learnt once, by letting the painter's own engine draw it into a scratch image, and then
// stored at every place it is met: a curve of thousands of short segments costs a few
// stores a segment instead of a trip through the paint engine, with the same pixels.

#include <QLine>

class QPainter;

namespace display {

// The same pixels as painter.drawLines(lines, count). Lines are set straight into the
// image only under a solid opaque pen one pixel wide with square caps on an unshared
// 32-bit image, with no transform, clipping or antialiasing, when they lie clear of the
// image's edges and their shape is not too large; every other line goes to drawLines.
void DrawThinLines(QPainter& painter, const QLine* lines, int count);

} // namespace display
