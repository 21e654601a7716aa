/*
 * Pure functions that turn a round button's colours and state into its next state and into a list
 * of filled ellipses; no widget is touched here. LayoutRoundButton works from the outside in: a
 * rim, an optional edge band, then concentric bands, each shaded by ShadeCurve from the lamp
 * colour at that band's radius.
 */
#include "components/display/RoundButtonLook.h"

#include <algorithm>

namespace display {

TButtonState StateAfterPress(TButtonState state, bool fixed)
{
    if (!fixed)
        return bsDown;
    // A latching button toggles: a press from up goes down, and from any other state goes back up.
    return state != bsUp ? bsUp : bsDown;
}

TButtonState StateAfterRelease(TButtonState state, bool fixed)
{
    return fixed ? state : bsUp;
}

int LampColor(const RoundButtonColors& colors, TButtonState state)
{
    const TLuminousMode mode = state == bsDown ? lmDown : lmUp;
    // A lamp colour of 0 means no lamp. Otherwise the lamp shows only in the modes whose bits
    // LuminousModes sets, by default only down.
    if (colors.LuminousColor != 0 && (colors.LuminousModes & LuminousModeBit(mode)))
        return colors.LuminousColor;
    return colors.Color;
}

BandBox CircleBox(int r, int width, int height)
{
    // The vertical radius follows the aspect ratio. r 10 on a 40x20 control gives ry 5 and the box
    // 10,5 to 30,15.
    const int ry = width > 0 ? (r * height) / width : 0;
    const int cx = width / 2;
    const int cy = height / 2;
    return BandBox{cx - r, cy - ry, cx + r, cy + ry};
}

RoundButtonPicture LayoutRoundButton(const RoundButtonColors& colors, TButtonState state, int width,
                                     int height)
{
    const int radius = width >> 1;
    const int edgeWidth = ClampEdgeWidth(colors.EdgeWidth);
    const ShadeCurve curve(colors.Contrast, colors.Style, radius);
    const int lamp = LampColor(colors, state);
    const bool down = state == bsDown;
    // Pressed bands are 3 percentage points darker.
    const float extra = down ? -3.0f : 0.0f;

    RoundButtonPicture picture;
    int d;
    // Up: the rim takes the outer shade, and the bands start 1 pixel in. Down: the rim is black
    // (or BorderColor), and the bands start 2 pixels in.
    if (!down) {
        const int outer = curve.Color(colors.Color, radius - edgeWidth);
        picture.rimPen = colors.BorderColor == -1 ? outer : colors.BorderColor;
        picture.rimBrush = outer;
        d = 1;
    } else {
        picture.rimPen = colors.BorderColor == -1 ? 0 : colors.BorderColor;
        picture.rimBrush = 0;
        d = 2;
    }

    // n is the radius left after the inset, and the edge band uses up edgeWidth more of it. Width
    // 48, up, with edge 4 gives 23, then 19.
    int n = radius - d;
    if (edgeWidth != 0) {
        picture.bands.push_back(
            {BandBox{d, d, width - d, height - d}, curve.Color(lamp, n - edgeWidth, extra)});
        n -= edgeWidth;
    }
    // An exclusive button shows only the rim and the edge band.
    if (state != bsExclusive) {
        // A band wider than the control covers all of it, so every band further out is
        // painted over unseen: a negative edge, however wide, starts the bands there.
        const int reach = std::max(width, height) + 1;
        for (int r = std::min(n, reach); r >= 1; --r)
            picture.bands.push_back({CircleBox(r, width, height), curve.Color(lamp, r, extra)});
    }
    picture.textOffset = (state == bsUp || state == bsDisabled) ? 0 : 1;
    return picture;
}

} // namespace display
