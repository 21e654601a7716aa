/*
 * Computes the caption's top-left corner inside the meter bitmap, which is four pixels smaller
 * than the control in each direction.
 */
#include "components/display/MeterCaption.h"

namespace display {

QPoint CaptionPlace(TCaptionAlignment align, QSize control, QSize text, QPoint current)
{
    const int left = 0;
    // Halving by shift rounds down; with a 185 x 41 control and a 60 x 13 text, center is 60,
    // right 121, middle 12 and bottom 24.
    const int center = (control.width() - 4 - text.width()) >> 1;
    const int right = control.width() - 4 - text.width();
    const int top = 0;
    const int middle = (control.height() - 4 - text.height()) >> 1;
    const int bottom = control.height() - 4 - text.height();
    switch (align) {
    case caNone:
        return current;
    case caCenter:
        return {center, middle};
    case caLeftTop:
        return {left, top};
    case caLeftCenter:
        return {left, middle};
    case caLeftBottom:
        return {left, bottom};
    case caCenterTop:
        return {center, top};
    case caCenterBottom:
        return {center, bottom};
    case caRightTop:
        return {right, top};
    case caRightCenter:
        return {right, middle};
    case caRightBottom:
        return {right, bottom};
    }
    // An alignment outside the enumeration keeps the current place.
    return current;
}

} // namespace display
