#pragma once
// What a round button shows: its state machine and the colours of its rim and bands.

#include "components/display/ShadeCurve.h"
#include "components/display/Shape3DGeometry.h"

#include <vector>

namespace display {

enum TButtonState
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive
};

enum TLuminousMode
{
    lmUp = 0,
    lmDown = 1
};

// Set of TLuminousMode, one bit per mode.
using TLuminousModes = unsigned;
constexpr TLuminousModes LuminousModeBit(TLuminousMode mode)
{
    return 1u << mode;
}

struct RoundButtonColors
{
    int BorderColor = 0;   // -1: the rim takes the outer shade (up) or black (down)
    int Color = 0xFFFFFF;  // body
    int LuminousColor = 0; // 0: no lamp
    TLuminousModes LuminousModes = LuminousModeBit(lmDown);
    short Contrast = 5;
    int EdgeWidth = 0;
    TShape3DStyle Style = ssRaised;
};

// The state a left mouse press leads to.
TButtonState StateAfterPress(TButtonState state, bool fixed);
// The state a left mouse release leads to (latching buttons keep theirs).
TButtonState StateAfterRelease(TButtonState state, bool fixed);

struct RoundButtonBand
{
    BandBox box; // the ellipse's box, right and bottom exclusive
    int color;
};

// The rim and the bands of a W x H button in the given state.
struct RoundButtonPicture
{
    int rimPen = 0;
    int rimBrush = 0;
    std::vector<RoundButtonBand> bands;
    int textOffset = 0;
};

// The colour the bands are shaded from: the lamp colour in the states LuminousModes names.
int LampColor(const RoundButtonColors& colors, TButtonState state);

RoundButtonPicture LayoutRoundButton(const RoundButtonColors& colors, TButtonState state, int width,
                                     int height);

// The ellipse of a band of radius r, squeezed to the control's aspect ratio.
BandBox CircleBox(int r, int width, int height);

} // namespace display
