#pragma once
// Geometry of the 3-D shape: the outline the plain shape draws, the nested shading bands
// and the squared boxes of the square figures. Boxes are (X1, Y1)-(X2, Y2) with X2 and Y2
// exclusive, as the band painter takes them.

#include "components/display/ShadeCurve.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <vector>

namespace display {

enum TShape3DType
{
    stRectangleCone,
    stSquareCone,
    stRoundRectCone,
    stRoundSquareCone,
    stCapsule,
    stSphere,
    stHorzCylinder,
    stVertCylinder,
    stRhombus
};

// The figure the plain shape control draws first (outline in the pen, fill in the brush).
enum class OutlineKind
{
    Rectangle,
    Square,
    RoundRect,
    RoundSquare,
    Ellipse,
    Circle,
    None // the rhombus: drawn separately
};

OutlineKind OutlineKindOf(TShape3DType shape);

struct BandBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    bool operator==(const BandBox&) const = default;
};

struct ShapeBand
{
    BandBox box;   // before squaring
    int shadeBand; // r of the shade curve
};

struct Shape3DLayout
{
    int bandCount = 0;        // N, the half-width inside the pen
    int fillBand = 0;         // shade band of the flood fill (N - edge width)
    bool hasEdgeBand = false; // bands[0] is the flat edge band; the others nest inside
    QPoint fillStart;         // the figure's centre
    std::vector<ShapeBand> bands;
};

// The widest edge band a shape or round button keeps: the largest size a widget can have.
// An edge reaching further in or out draws the same picture as one of this width, and
// keeps the band arithmetic far from the integer limits.
constexpr int kMaxEdgeWidth = (1 << 24) - 1;
int ClampEdgeWidth(int edgeWidth);

// Bands of a W x H control with pen width PW: an optional flat edge band, then one band
// per pixel from the rim to the centre. Only a positive remaining count draws bands, so an
// edge wider than the figure or a zero-sized control gives none.
Shape3DLayout LayoutShape3D(TShape3DType shape, int width, int height, int penWidth, int edgeWidth);

// The box a band is drawn in: square figures are centred squares of the shorter side.
BandBox SquaredBox(TShape3DType shape, BandBox box);

// Corner ellipse size of the round figures' bands: min(w, h) / 4.
int BandCornerSize(const BandBox& box);

// The rhombus through the middles of the box's sides, on the control's centre lines.
QPolygon RhombusOutline(const BandBox& box, int controlWidth, int controlHeight);

// Fills from `start` every pixel connected to it that is not `border`, with `fill`.
void FloodFillToBorder(QImage& image, QPoint start, QRgb border, QRgb fill);

} // namespace display
