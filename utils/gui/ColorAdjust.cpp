/*
 * Shades a colour number by scaling its three channels by one percentage, passing any overflow
 * between channels, then clamping each channel to 0..255.
 */
#include "utils/gui/ColorAdjust.h"

#include "utils/gui/ColorNumber.h"

#include <algorithm>

namespace utils {

uint32_t ColorAdjust(uint32_t c, int percent)
{
    if (IsSystemColor(c))
        c = ResolveColorNumber(c);
    const int r = int(c & 0xFF);
    const int g = int((c >> 8) & 0xFF);
    const int b = int((c >> 16) & 0xFF);
    // 64-bit products: a huge percentage must not overflow before the clamp.
    const auto scaled = [percent](int channel) {
        return channel + int(std::clamp<long long>((long long)channel * percent / 100, -1'000'000,
                                                   1'000'000));
    };

    int r2 = scaled(r);
    int carryG = 0;
    int carryB = 0;
    // Example: red 200 at +50% scales to 300, so 45 goes into green and blue; with green and blue
    // at 0 the result is 0x2D2DFF.
    if (r2 > 255)
        carryG = carryB = r2 - 255;

    int g2 = scaled(g) + carryG;
    const bool greenOverflowed = g2 > 255;
    if (greenOverflowed) {
        r2 += g2 - 255;
        carryB = g2 - 255;
    }

    const int b2 = scaled(b) + carryB;
    if (b2 > 255 && !greenOverflowed)
        r2 += b2 - 255;

    const auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return clamp(r2) | (clamp(g2) << 8) | (clamp(b2) << 16);
}

} // namespace utils
