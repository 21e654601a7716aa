#pragma once
// Which band of a 3-D shape shows at a pixel, found without painting the bands. The bands
// are nested and painted from the rim inwards, so a pixel shows the innermost band that
// holds it: a binary search over the bands instead of painting each of them over the
// whole figure. A figure many times the screen's size is drawn this way, pixel by pixel
// over the part that is on the screen only.

#include "components/display/Shape3DGeometry.h"

namespace display {

class Shape3DBandFinder
{
public:
    // The layout must outlive the finder; penWidth is the shape's pen, which the rhombus's
    // band outlines are drawn with.
    Shape3DBandFinder(TShape3DType shape, const Shape3DLayout& layout, int width, int height,
                      int penWidth);

    // Index in layout.bands of the band showing at pixel (x, y); -1 for none.
    int BandAt(int x, int y) const;
    // Whether the pixel lies inside the plain figure's outline (the pen's figure).
    bool InOutline(int x, int y) const;

private:
    bool Holds(const BandBox& box, int x, int y) const;

    TShape3DType shape_;
    const Shape3DLayout& layout_;
    int width_;
    int height_;
    int penWidth_;
};

} // namespace display
