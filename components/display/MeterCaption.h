#pragma once
// Where a meter's caption goes in the meter bitmap for each caption alignment.

#include "components/display/MeterTypes.h"

#include <QPoint>
#include <QSize>

namespace display {

// Top-left corner of a caption of size text in a meter of size control (the bitmap is
// four pixels smaller); caNone keeps current.
QPoint CaptionPlace(TCaptionAlignment align, QSize control, QSize text, QPoint current);

} // namespace display
