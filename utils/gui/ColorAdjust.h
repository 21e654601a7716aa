#pragma once
// Lighter and darker shades of a colour for the lit and shaded faces of 3-D drawing.

#include <cstdint>

namespace utils {

// The colour number c (0x00BBGGRR) with each channel changed by percent (signed):
// channel + channel * percent / 100, truncated toward zero. While lightening, the excess
// of red above 255 is carried into green and blue, and the excess of green into red and
// (in place of red's) into blue; the excess of blue goes to red only when green did not
// overflow. Each channel is then clamped to 0..255, so strong lightening tends to white
// and darkening only scales down. A system colour (see ColorNumber.h) is first resolved
// to its RGB value, so its shade is a shade of the colour shown rather than of its index.
uint32_t ColorAdjust(uint32_t c, int percent);

} // namespace utils
