/*
 * Computes the top-left point of a caption from the digit row, the read-out's width, the text
 * size, the alignment and the layout.
 */
#include "CaptionPlacement.h"

namespace scada {

QPoint CaptionPosition(const QRect& digits, int width, const QSize& text, TAlignment alignment,
                       TTextLayout layout)
{
    // QRect's right()/bottom() are the last pixel; the layout works with the edge after it.
    const int rowRight = digits.left() + digits.width();
    const int rowBottom = digits.top() + digits.height();

    int y = rowBottom;
    switch (layout) {
    case tlTop:
        y = digits.top() - text.height();
        break;
    case tlCenter:
        y = rowBottom - text.height();
        break;
    case tlBottom:
        y = rowBottom;
        break;
    }

    // The caption is centred across the whole width, not the digit row: a width of 100 and a text
    // width of 30 give x 35.
    int x = (width - text.width()) / 2;
    switch (alignment) {
    case taLeftJustify:
        // The centre layout puts the caption beside the row, to its left; the other layouts line
        // up its left edge with the row's.
        x = digits.left() - (layout == tlCenter ? text.width() : 0);
        break;
    case taRightJustify:
        x = rowRight - (layout == tlCenter ? 0 : text.width());
        break;
    case taCenter:
        break;
    }
    return {x, y};
}

} // namespace scada
