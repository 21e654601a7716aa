#pragma once
// Seven-segment glyphs: which segments each glyph lights, the outline of every segment,
// and the picture of one cell.

#include "components/display/LEDTypes.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPolygon>
#include <array>

namespace display {

using SegmentFlags = std::array<bool, LEDSegmentCount>;
using SegmentColorRow = std::array<QColor, LEDSegmentCount>;

// Lit segments of glyph 0..11; any other index lights nothing (the blank glyph).
SegmentFlags GlyphSegments(int glyph);

// Glyph of a cell character: '0'..'9' their digit, '-' the minus sign, anything else blank.
int GlyphOfChar(QChar c);

// Filled polygons of the bevelled style in a cell of width w, height h and line width l.
std::array<QPolygon, LEDSegmentCount> BeveledSegments(int w, int h, int l);

// Centre lines of the rectangular style; each line is drawn with a pen l wide and its
// end point is not part of it.
std::array<QLine, LEDSegmentCount> RectangularSegments(int w, int h, int l);

// One cell: the background, then every segment in its colour. Null for an empty size.
QImage RenderGlyph(int w, int h, int l, TSegmentStyle style, const QColor& background,
                   const SegmentColorRow& colors);

} // namespace display
