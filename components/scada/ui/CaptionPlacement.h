#pragma once
// Where a read-out's caption text stands relative to its row of digit cells.

#include "components/display/MeterTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace scada {

// The read-outs align their captions as the display components align their values.
using display::taCenter;
using display::taLeftJustify;
using display::TAlignment;
using display::taRightJustify;

enum TTextLayout
{
    tlTop,
    tlCenter,
    tlBottom
};

// Top-left corner of a caption of size `text`, in the read-out's own coordinates, for a
// read-out `width` wide whose digit row is `digits`.
//   vertical:   tlTop above the row, tlCenter with its bottom level with the row's bottom,
//               tlBottom below the row;
//   horizontal: taLeftJustify from the row's left edge (with tlCenter ending there, left
//               of the digits), taRightJustify ending at the row's right edge (with
//               tlCenter starting there, right of the digits), taCenter centred on the
//               read-out.
// Rectangle edges are the exclusive platform ones: the row's right and bottom edges are
// one pixel past its last column and line.
QPoint CaptionPosition(const QRect& digits, int width, const QSize& text, TAlignment alignment,
                       TTextLayout layout);

} // namespace scada
