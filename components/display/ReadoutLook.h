#pragma once
// The look every LED read-out of both programs shares.

#include <QtGlobal>

namespace display {

// The read-outs (the clocks, the alarm counter, the strip, the maps' and the markers'
// read-outs, the objects' own on the plant map, the link program's level and sensor
// read-outs) draw their unlit segments at a tenth of the lit colour: a brighter shade makes
// every digit read as an 8 ("12" as "812").
inline constexpr qint16 kReadoutLEDContrast = 9;

} // namespace display
