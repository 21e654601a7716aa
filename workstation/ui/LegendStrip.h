#pragma once
// The legend strip of the main form: one row per band, band 0 at the bottom, each a
// colour swatch 32 pixels wide with the band's bounds as text beside it.

#include "workstation/model/ColorLegend.h"

#include <QPainter>
#include <QRect>

namespace ws {

// The swatch rectangle of band i in a strip of the given height (row height = height
// div 16; the bottom row starts 3 + row height above the bottom). Right and bottom
// exclusive, as the strip's painting fills it.
QRect LegendSwatchRect(int stripHeight, int band);

// Paints the strip (LegendPaintBoxPaint) on a painter whose font is already chosen.
void PaintLegendStrip(QPainter& painter, int stripHeight, const TColorLegend& legend);

} // namespace ws
