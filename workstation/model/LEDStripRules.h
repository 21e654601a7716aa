#pragma once
// The strip of ten read-outs on the main form: the colour of a read-out after its object's
// limits, and where the scroll buttons start the strip again.

#include <cstdint>

namespace ws {

class PlantObject;

constexpr uint32_t kLEDAboveTMAXColor = 0x0000FF; // red
constexpr uint32_t kLEDBelowTMINColor = 0xFF4000; // blue
constexpr uint32_t kLEDNormalColor = 0x00FF00;    // lime

// Red above TMAX; blue when there is a reading below TMIN; else lime (no data too).
uint32_t LEDDisplayColor(const PlantObject& object);

// The first slot after a press of the up button: ten slots back, 0 from below slot 10
// (also for an empty strip, -1).
int LEDScrollUpStart(int firstSlot);
// After the down button: the slot after the last one shown; from slot 1023 on, or when
// the strip ends before its last position (-1), the strip starts again at slot 0.
int LEDScrollDownStart(int lastSlot);

} // namespace ws
