#pragma once
// The cube-law shading of the 3-D shapes and round buttons: band r of N (N at the rim,
// 1 at the centre) is the base colour lightened or darkened by p(r) = K * r^3 + B percent.
// Raised: the base colour at the centre, 10 * contrast percent darker at the rim (a bulge).
// Lowered: the base colour at the rim, darker towards the centre (a hollow).

namespace display {

enum TShape3DStyle
{
    ssLowered,
    ssRaised
};

// Colour number 0x00BBGGRR shaded by a signed percentage; a channel that overflows while
// lightening spills its excess into the others (the colour tends to white), darkening
// scales each channel down and clamps at 0.
int ShadeColorNumber(int color, int percent);

// Contrast as the components store it: 0..10.
short ClampContrast(int contrast);

class ShadeCurve
{
public:
    // bandCount is N, the half-width of the figure; with no bands (N <= 0) every band
    // takes the percentage B.
    ShadeCurve(int contrast, TShape3DStyle style, int bandCount);

    // Percentage of band r; `extra` percentage points are added before truncation (the
    // pressed round button is 3 points darker).
    int Percent(int r, float extra = 0.0f) const;
    // The base colour shaded for band r.
    int Color(int baseColor, int r, float extra = 0.0f) const;

    float K() const { return k_; }
    float B() const { return b_; }

private:
    float k_ = 0.0f;
    float b_ = 0.0f;
};

} // namespace display
