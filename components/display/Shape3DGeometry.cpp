/*
 * Works out the geometry that both painting and pixel lookup of the 3-D shapes rely on: each
 * shape's outline kind, the nested band boxes with their shade bands, squared boxes, corner sizes,
 * the rhombus polygon and a flood fill. LayoutShape3D insets the control by the pen and sets N to
 * half the inner width. It then lists bands from the rim inwards, each one pixel narrower, with
 * heights kept to the control's aspect ratio. Callers apply SquaredBox and BandCornerSize to each
 * band box when they draw or test it.
 */
#include "components/display/Shape3DGeometry.h"

#include <algorithm>
#include <cstdint>

namespace display {

// The two cylinders share the rectangle outline, and the rhombus falls through to None.
OutlineKind OutlineKindOf(TShape3DType shape)
{
    switch (shape) {
    case stRectangleCone:
    case stHorzCylinder:
    case stVertCylinder:
        return OutlineKind::Rectangle;
    case stSquareCone:
        return OutlineKind::Square;
    case stRoundRectCone:
        return OutlineKind::RoundRect;
    case stRoundSquareCone:
        return OutlineKind::RoundSquare;
    case stCapsule:
        return OutlineKind::Ellipse;
    case stSphere:
        return OutlineKind::Circle;
    case stRhombus:
        break;
    }
    return OutlineKind::None;
}

namespace {

// Vertical extent of a band of half-width n, keeping the control's aspect ratio.
void FitHeight(BandBox& box, int n, int width, int height)
{
    if (width <= 0)
        return;
    // In 64 bits: a figure as large as a widget can be overflows the product.
    const int reach = int(int64_t(n) * height / width);
    // Centred vertically: width 100, height 50 and n 40 give reach 20, so y runs from 5 to 45.
    box.y1 = height / 2 - reach;
    box.y2 = reach + height / 2;
}

} // namespace

int ClampEdgeWidth(int edgeWidth)
{
    return std::clamp(edgeWidth, -kMaxEdgeWidth, kMaxEdgeWidth);
}

Shape3DLayout LayoutShape3D(TShape3DType shape, int width, int height, int penWidth, int edgeWidth)
{
    Shape3DLayout layout;
    edgeWidth = ClampEdgeWidth(edgeWidth);
    // The first band keeps this box's full height. With width 20, height 20 and pen 1 the box is
    // 1..19 and n is 9, so bands 9 down to 1 follow.
    BandBox box{penWidth, penWidth, width - penWidth, height - penWidth};
    int n = (box.x2 - box.x1) >> 1;
    layout.bandCount = n;
    layout.fillBand = n - edgeWidth;
    layout.fillStart = QPoint(width / 2, height / 2);

    // Each step takes `by` off n and off both sides. A horizontal cylinder keeps its full width
    // and a vertical one its full height, so their bands narrow in one direction only.
    auto shrink = [&](int by) {
        n -= by;
        if (shape != stHorzCylinder) {
            box.x1 += by;
            box.x2 -= by;
        }
        if (shape != stVertCylinder)
            FitHeight(box, n, width, height);
    };

    if (edgeWidth != 0) {
        // With n 9 and edge width 3 the edge band shades as band 6, and the inner bands then run
        // from 6 down to 1.
        layout.bands.push_back({box, n - edgeWidth});
        layout.hasEdgeBand = true;
        // A band reaching further out than the control's size already covers all of it,
        // so an edge far beyond the rim only needs to start that far out.
        const int reach = std::max(width, height) + 1;
        // A negative edge width grows n and the box outward; this bound keeps the number of bands
        // the loop adds within n plus the control's larger side.
        shrink(std::max(edgeWidth, -reach));
    }
    while (n > 0) {
        layout.bands.push_back({box, n});
        shrink(1);
    }
    return layout;
}

BandBox SquaredBox(TShape3DType shape, BandBox box)
{
    if (shape != stSquareCone && shape != stRoundSquareCone && shape != stSphere)
        return box;
    int w = box.width();
    const int h = box.height();
    // A centred square of the smaller side: a box 10 wide and 6 high keeps x from x1+2 to x1+8.
    // Updating w keeps the second test from firing too.
    if (h < w) {
        box.x1 += (w - h) >> 1;
        box.x2 = box.x1 + h;
        w = h;
    }
    if (w < h) {
        box.y1 += (h - w) >> 1;
        box.y2 = box.y1 + w;
    }
    return box;
}

int BandCornerSize(const BandBox& box)
{
    // A quarter of the smaller side; the callers halve it to get the corner radius.
    return std::min(box.width(), box.height()) >> 2;
}

QPolygon RhombusOutline(const BandBox& box, int controlWidth, int controlHeight)
{
    const int midX = controlWidth / 2;
    const int midY = controlHeight / 2;
    QPolygon polygon;
    // Box edges are exclusive, hence x2 - 1 and y2 - 1; the first point repeats to close the
    // polyline.
    polygon << QPoint(box.x1, midY) << QPoint(midX, box.y1) << QPoint(box.x2 - 1, midY)
            << QPoint(midX, box.y2 - 1) << QPoint(box.x1, midY);
    return polygon;
}

void FloodFillToBorder(QImage& image, QPoint start, QRgb border, QRgb fill)
{
    if (!image.rect().contains(start))
        return;
    const int w = image.width();
    const int h = image.height();
    auto pixel = [&](int x, int y) { return image.pixel(x, y); };
    auto open = [&](int x, int y) {
        const QRgb c = pixel(x, y);
        // Pixels already in the fill colour count as border, so filled runs are never revisited
        // and the loop ends. A start pixel already in that colour fills nothing.
        return c != border && c != fill;
    };
    if (!open(start.x(), start.y()))
        return;

    // Scan-line fill: each stacked seed fills its run and seeds the rows above and below.
    std::vector<QPoint> seeds{start};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        // Another run may have filled this seed since it was stacked.
        if (!open(seed.x(), seed.y()))
            continue;
        int left = seed.x();
        while (left > 0 && open(left - 1, seed.y()))
            --left;
        int right = seed.x();
        while (right + 1 < w && open(right + 1, seed.y()))
            ++right;
        for (int x = left; x <= right; ++x)
            image.setPixel(x, seed.y(), fill);
        for (int dy : {-1, 1}) {
            const int y = seed.y() + dy;
            if (y < 0 || y >= h)
                continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool o = open(x, y);
                // One seed per open run in the neighbouring row; the rest of the run is found when
                // that seed widens.
                if (o && !inRun)
                    seeds.emplace_back(x, y);
                inRun = o;
            }
        }
    }
}

} // namespace display
