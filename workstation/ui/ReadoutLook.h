#pragma once
// The look every LED read-out of the workstation shares.

#include <QtGlobal>

namespace ws {

// The read-outs (the clock, the alarm counter, the strip, the object map's and the markers'
// read-outs, the objects' own on the plant map) draw their unlit segments at a tenth of the
// lit colour: a brighter shade makes every digit read as an 8 ("12" as "812").
inline constexpr qint16 kReadoutLEDContrast = 9;

} // namespace ws
