#pragma once
// How a text is set into one cell of a printed table: at the row's own size when it fits
// on a line; else at the largest smaller size, never below a smallest one, at which it fits
// on one line or, where the cell is high enough for two, broken onto two lines (at a space,
// or inside a word longer than the cell). What does not fit even at the smallest size is
// shortened with an ellipsis.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace ws {

inline constexpr double kSmallestCellPt = 6.0;

struct CellText
{
    double PointSize = 0;
    QStringList Lines; // one or two
};

// `room`: the cell's inside in the device's pixels; the font's point size is the row's own.
// Measured on `device`, the one drawn on (a printer, a PDF file, the preview).
CellText FitCellText(const QString& text, const QFont& font, QSizeF room, QPaintDevice* device);

} // namespace ws
