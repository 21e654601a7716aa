/*
 * Tests the seven-segment glyph table, the mapping from characters to glyphs, the two segment
 * outline styles and the rendered cell picture. Every test uses one 20 x 30 cell with line width
 * 3. ColorsOf gives each segment an on or off colour from GlyphSegments. RenderGlyph's image is
 * then read at one pixel inside each segment. Segment indices run top, upper left, upper right,
 * middle, lower left, lower right, bottom, as the probe points and the glyph rows show.
 */
#include "components/display/LEDGlyphs.h"

#include <gtest/gtest.h>

using namespace display;

namespace {

// The probe points and the expected outlines below are worked out for exactly these sizes, so
// changing W, H or L means working all of them out again.
constexpr int W = 20, H = 30, L = 3;

// A pixel well inside each segment of a 20 x 30 cell with line width 3, per style.
struct Probe
{
    QPoint beveled;
    QPoint rectangular;
};
// Rectangular probes sit one pixel from the cell edge (x 1 or 18, y 1 or 28), because rectangular
// segments are lines on those coordinates. Beveled probes sit a little further in, inside the
// filled polygons.
const Probe kProbes[LEDSegmentCount] = {
    {{10, 2}, {10, 1}}, {{2, 8}, {1, 8}},     {{17, 8}, {18, 8}},   {{10, 15}, {10, 15}},
    {{2, 22}, {1, 22}}, {{17, 22}, {18, 22}}, {{10, 27}, {10, 28}},
};

// On, off and background are three different colours, so one pixel read tells a lit segment from
// an unlit one and from a gap.
const QColor kOn(0, 255, 0);
const QColor kOff(0, 102, 0);
const QColor kBack(0, 0, 0);

// A glyph that lights nothing, such as an out-of-range index, gets kOff in every segment.
SegmentColorRow ColorsOf(int glyph)
{
    SegmentColorRow row;
    const SegmentFlags lit = GlyphSegments(glyph);
    for (int s = 0; s < LEDSegmentCount; ++s)
        row[s] = lit[s] ? kOn : kOff;
    return row;
}

} // namespace

TEST(LEDGlyphs, SegmentsOfSomeGlyphs)
{
    struct Case
    {
        int glyph;
        SegmentFlags lit;
    };
    // Each flag row is in segment order. For example, 1 lights only indices 2 and 5, the two right
    // segments, and the minus lights only index 3, the middle.
    const Case cases[] = {
        {0, {true, true, true, false, true, true, true}},
        {1, {false, false, true, false, false, true, false}},
        {4, {false, true, true, true, false, true, false}},
        {6, {true, true, false, true, true, true, true}},
        {9, {true, true, true, true, false, true, true}},
        {kGlyphMinus, {false, false, false, true, false, false, false}},
        {kGlyphBlank, {}},
        {12, {}}, // out of range: nothing lit, no read past the table
        {-1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphSegments(c.glyph), c.lit) << "glyph " << c.glyph;
}

TEST(LEDGlyphs, CellCharactersMapToGlyphs)
{
    // Digits map to their own value, '-' maps to the minus glyph, and a space or any other
    // character (here 'E') maps to the blank glyph.
    EXPECT_EQ(GlyphOfChar(QLatin1Char('0')), 0);
    EXPECT_EQ(GlyphOfChar(QLatin1Char('9')), 9);
    EXPECT_EQ(GlyphOfChar(QLatin1Char('-')), kGlyphMinus);
    EXPECT_EQ(GlyphOfChar(QLatin1Char(' ')), kGlyphBlank);
    EXPECT_EQ(GlyphOfChar(QLatin1Char('E')), kGlyphBlank);
}

TEST(LEDGlyphs, BeveledOutlinesMeetAtTheCellCorners)
{
    // The beveled top segment is a trapezoid from the outer corners (0,0)-(19,0) that narrows to x
    // 4..15 at y 4. The middle segment is a hexagon around y 15 = H / 2 that spans y 13..17.
    const auto p = BeveledSegments(W, H, L);
    EXPECT_EQ(p[segTop], QPolygon({QPoint(0, 0), QPoint(19, 0), QPoint(15, 4), QPoint(4, 4)}));
    EXPECT_EQ(p[segMiddle], QPolygon({QPoint(0, 15), QPoint(4, 13), QPoint(15, 13), QPoint(19, 15),
                                      QPoint(15, 17), QPoint(4, 17)}));
    EXPECT_EQ(p[segLowerRight],
              QPolygon({QPoint(19, 15), QPoint(19, 29), QPoint(15, 25), QPoint(15, 17)}));
    // Rectangular segments are single lines drawn with the line width: the top on y 1, the lower
    // left on x 1 from y 18 to 26, the bottom on y 28.
    const auto r = RectangularSegments(W, H, L);
    EXPECT_EQ(r[segTop], QLine(3, 1, 16, 1));
    EXPECT_EQ(r[segLowerLeft], QLine(1, 18, 1, 26));
    EXPECT_EQ(r[segBottom], QLine(3, 28, 17, 28));
}

TEST(LEDGlyphs, EverySegmentCentreShowsItsColourInBothStyles)
{
    // The ASSERT on the size stops a glyph's checks before pixelColor could read outside an image
    // of the wrong size.
    for (TSegmentStyle style : {ssBeveled, ssRectangular}) {
        for (int g = 0; g < kGlyphCount; ++g) {
            const QImage image = RenderGlyph(W, H, L, style, kBack, ColorsOf(g));
            ASSERT_EQ(image.size(), QSize(W, H));
            const SegmentFlags lit = GlyphSegments(g);
            for (int s = 0; s < LEDSegmentCount; ++s) {
                const QPoint at = style == ssBeveled ? kProbes[s].beveled : kProbes[s].rectangular;
                EXPECT_EQ(image.pixelColor(at), lit[s] ? kOn : kOff)
                    << "style " << style << " glyph " << g << " segment " << s;
            }
            // Corners between the segments stay in the background.
            EXPECT_EQ(image.pixelColor(W / 2, 7), kBack) << "glyph " << g;
        }
    }
}

TEST(LEDGlyphs, BeveledSegmentsAreKeptApartByTheBackground)
{
    const QImage image = RenderGlyph(W, H, L, ssBeveled, kBack, ColorsOf(8));
    // The diagonal seam between top and upper left, and the outer corner point.
    EXPECT_EQ(image.pixelColor(2, 2), kBack);
    // (0,0) is a vertex of the top outline, yet the test requires it to stay in the background
    // colour.
    EXPECT_EQ(image.pixelColor(0, 0), kBack);
}

TEST(LEDGlyphs, EmptyCellGivesNoPicture)
{
    // A zero width or a negative height yields a null QImage instead of a picture.
    EXPECT_TRUE(RenderGlyph(0, H, L, ssBeveled, kBack, ColorsOf(8)).isNull());
    EXPECT_TRUE(RenderGlyph(W, -3, L, ssRectangular, kBack, ColorsOf(8)).isNull());
}
