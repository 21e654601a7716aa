// The rectangular scale meter: value offsets, cut values and positions, label places and
// the pointer as tables, and its picture probed at a cut, the pointer and a sector.
#include "DisplayTestSupport.h"

#include "components/display/RectScaleMeter.h"
#include "utils/gui/ColorNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <vector>

using namespace display;
using displaytest::Render;

namespace {

RectScale Scale(TScalePosition position)
{
    RectScale s;
    s.Position = position;
    if (IsVerticalScale(position)) {
        s.Width = 37;
        s.Height = 400;
    }
    return s;
}

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;

// A pixel of the meter bitmap, which the control shows at (2, 2).
int BitmapPixel(const QImage& control, int x, int y)
{
    return int(utils::ColorToNumber(control.pixelColor(x + 2, y + 2)));
}

} // namespace

TEST(RectScaleGeometry, ValueOffsetsAndPositions)
{
    const RectScale horz = Scale(spHorzBottom);
    const RectScale vert = Scale(spVertLeft);
    const struct
    {
        double v;
        int offset;
    } cases[] = {{0, 0}, {1, 4}, {50, 200}, {100, 400}, {0.125, 1}, {-10, -40}};
    for (const auto& c : cases) {
        EXPECT_EQ(RectValToOffset(horz, c.v), c.offset) << c.v;
        EXPECT_EQ(RectValToOffset(vert, c.v), c.offset) << c.v; // both 400 long
    }
    // Horizontal scales grow to the right, vertical ones upwards.
    RectScale shifted = horz;
    shifted.Left = 10;
    EXPECT_EQ(RectOffsetToPos(shifted, 0), 10);
    EXPECT_EQ(RectOffsetToPos(vert, 0), 400); // MinValue at the bottom edge
    EXPECT_EQ(RectOffsetToPos(vert, 400), 0); // MaxValue at the top
}

TEST(RectScaleGeometry, NoOffsetWithoutARange)
{
    RectScale s = Scale(spHorzBottom);
    s.MinValue = s.MaxValue = 5;
    EXPECT_FALSE(RectValToOffset(s, 5).has_value());
    s.MaxValue = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(RectValToOffset(s, 5).has_value());
}

TEST(RectScaleGeometry, CutValuesAreMultiplesOfTheStep)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double min, max, step;
        size_t count;
        double first, last;
    } cases[] = {
        {0, 100, 1, 101, 0, 100},  {0, 100, 5, 21, 0, 100},    {0, 100, 10, 11, 0, 100},
        {3, 100, 10, 10, 10, 100}, {-22, 92, 10, 12, -20, 90}, {0, 0.3, 0.1, 4, 0, 0.3},
        {0, 1, 0.1, 11, 0, 1},
    };
    for (const auto& c : cases) {
        const auto values = ScaleStepValues(c.min, c.max, c.step);
        ASSERT_EQ(values.size(), c.count) << c.min << ".." << c.max << " by " << c.step;
        EXPECT_DOUBLE_EQ(values.front(), c.first);
        EXPECT_NEAR(values.back(), c.last, 1e-12);
        for (size_t k = 0; k < values.size(); ++k) // not accumulated
            EXPECT_EQ(values[k], c.first + static_cast<double>(k) * c.step);
    }
    // Steps and ranges that give no cuts, and a step too fine to draw in full.
    EXPECT_TRUE(ScaleStepValues(0, 100, 0).empty());
    EXPECT_TRUE(ScaleStepValues(0, 100, -5).empty());
    EXPECT_TRUE(ScaleStepValues(0, 100, nan).empty());
    EXPECT_TRUE(ScaleStepValues(7, 7, 1).empty());
    EXPECT_TRUE(ScaleStepValues(0, nan, 1).empty());
    EXPECT_EQ(ScaleStepValues(0, 100, 1e-9).size(), static_cast<size_t>(kMaxScaleCuts));
}

TEST(RectScaleGeometry, CutsRunFromTheirEdgeIntoTheBand)
{
    const struct
    {
        TScalePosition position;
        QLine line;
    } cases[] = {
        {spHorzBottom, QLine(40, 36, 40, 26)},
        {spHorzTop, QLine(40, 0, 40, 10)},
        {spVertLeft, QLine(0, 40, 10, 40)},
        {spVertRight, QLine(36, 40, 26, 40)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectCutLine(Scale(c.position), 40, 10), c.line) << c.position;
}

TEST(RectScaleGeometry, LabelsStayInsideTheBand)
{
    const QSize text(16, 13);
    const RectScale bottom = Scale(spHorzBottom);
    // y = 37 - 20 - 13 - 2.
    EXPECT_EQ(RectLabelPlace(bottom, 200, text, 20, true), QPoint(192, 2));
    EXPECT_EQ(RectLabelPlace(bottom, 0, text, 20, true), QPoint(1, 2));
    EXPECT_EQ(RectLabelPlace(bottom, 0, text, 20, false), QPoint(-8, 2));
    EXPECT_EQ(RectLabelPlace(bottom, 400, QSize(24, 13), 20, true), QPoint(375, 2));
    EXPECT_EQ(RectLabelPlace(Scale(spHorzTop), 200, text, 20, true), QPoint(192, 22));

    const RectScale left = Scale(spVertLeft);
    EXPECT_EQ(RectLabelPlace(left, 200, text, 20, true), QPoint(22, 194));
    EXPECT_EQ(RectLabelPlace(left, 0, text, 20, true), QPoint(22, 1));
    EXPECT_EQ(RectLabelPlace(left, 400, text, 20, true), QPoint(22, 386));
    EXPECT_EQ(RectLabelPlace(Scale(spVertRight), 200, text, 20, true), QPoint(-1, 194));
}

TEST(RectScaleGeometry, PointerOfEachTypeAndPosition)
{
    const struct
    {
        TScalePosition position;
        TArrowType type;
        QLine line;
    } cases[] = {
        {spHorzBottom, atInner, QLine(200, 37, 200, 7)},
        {spHorzBottom, atOuter, QLine(200, 0, 200, 30)},
        {spHorzTop, atInner, QLine(200, 0, 200, 30)},
        {spHorzTop, atOuter, QLine(200, 37, 200, 7)},
        {spHorzBottom, atCenter, QLine(200, 3, 200, 33)}, // (37 - 30) >> 1
        {spVertLeft, atInner, QLine(0, 200, 30, 200)},
        {spVertLeft, atOuter, QLine(37, 200, 7, 200)},
        {spVertRight, atInner, QLine(37, 200, 7, 200)},
        {spVertRight, atOuter, QLine(0, 200, 30, 200)},
        {spVertLeft, atCenter, QLine(3, 200, 33, 200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectArrowLine(Scale(c.position), c.type, 200, 30), c.line)
            << c.position << " " << c.type;
}

TEST(RectScaleMeter, DefaultsAndTurning)
{
    TRectScaleMeter meter;
    EXPECT_EQ(meter.size(), QSize(404, 41));
    EXPECT_EQ(meter.ScaleWidth(), 400);
    EXPECT_EQ(meter.ScaleHeight(), 37);
    EXPECT_EQ(meter.MaxValue(), 100);
    EXPECT_EQ(meter.ShortCutValue(), 1);
    EXPECT_EQ(meter.LongCutValue(), 5);
    EXPECT_EQ(meter.MarkCutValue(), 10);

    meter.SetScalePosition(spVertLeft);
    EXPECT_EQ(meter.size(), QSize(41, 404));
    EXPECT_EQ(meter.ScaleWidth(), 37);
    EXPECT_EQ(meter.ScaleHeight(), 400);
    meter.SetScalePosition(spVertRight); // same orientation: nothing turns
    EXPECT_EQ(meter.size(), QSize(41, 404));
    EXPECT_EQ(meter.ScaleHeight(), 400);

    meter.SetScaleAnchor(true);
    meter.resize(60, 300);
    Render(meter);
    EXPECT_EQ(meter.ScaleHeight(), 296); // follows the bitmap
    meter.SetScaleTop(5);
    EXPECT_FALSE(meter.ScaleAnchor());
}

TEST(RectScaleMeter, PaintsCutsPointerAndSector)
{
    TRectScaleMeter meter;
    meter.SetValue(55.3); // offset 221: between two short cuts and clear of the labels
    const QImage image = Render(meter);
    EXPECT_EQ(BitmapPixel(image, 4, 30), kBlack);   // short cut of 1 (y 36..27)
    EXPECT_EQ(BitmapPixel(image, 4, 25), kWhite);   // beyond its length
    EXPECT_EQ(BitmapPixel(image, 20, 20), kBlack);  // long cut of 5 (y 36..17)
    EXPECT_EQ(BitmapPixel(image, 6, 30), kWhite);   // between cuts
    EXPECT_EQ(BitmapPixel(image, 221, 20), kBlack); // the pointer, up from the bottom
    EXPECT_EQ(BitmapPixel(image, 221, 8), kBlack);  // ... 30 pixels long
    EXPECT_EQ(BitmapPixel(image, 221, 6), kWhite);
    EXPECT_EQ(BitmapPixel(image, 222, 20), kWhite);
    EXPECT_EQ(BitmapPixel(image, 100, 0), kBlack); // the scale's border

    meter.CheckSector(1)->SetColor(0x00FF00);
    meter.CheckSector(1)->SetMinimum(20);
    meter.CheckSector(1)->SetMaximum(40);
    meter.CheckSector(1)->SetVisible(true);
    const QImage sector = Render(meter);
    EXPECT_EQ(BitmapPixel(sector, 142, 20), 0x00FF00);
    EXPECT_EQ(BitmapPixel(sector, 170, 20), kWhite);
}

TEST(RectScaleMeter, VerticalScaleGrowsUpwards)
{
    TRectScaleMeter meter;
    meter.SetScalePosition(spVertLeft);
    meter.SetValue(25); // row 300
    const QImage image = Render(meter);
    EXPECT_EQ(BitmapPixel(image, 25, 300), kBlack); // the pointer from the left edge
    EXPECT_EQ(BitmapPixel(image, 25, 301), kWhite);
    EXPECT_EQ(BitmapPixel(image, 5, 396), kBlack); // short cut of value 1
    EXPECT_EQ(BitmapPixel(image, 5, 394), kWhite);
}

TEST(RectScaleMeter, NoRangeDrawsNoCutsNorPointer)
{
    TRectScaleMeter meter;
    meter.SetMaxValue(0);
    meter.SetShortCutValue(0);
    meter.SetValue(3);
    const QImage image = Render(meter);
    for (int x = 1; x < 399; ++x)
        for (int y = 1; y < 36; ++y)
            ASSERT_EQ(BitmapPixel(image, x, y), kWhite) << x << "," << y;
}

TEST(RectScaleGeometry, AtMostOneCutAPixelOverTheWholeBand)
{
    const RectScale horz = Scale(spHorzBottom); // 400 pixels
    // One a pixel from the first to the last, where the values are closer.
    RectScale dense = horz;
    dense.MaxValue = 100000;
    std::vector<int> expected(401);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(RectCutPositions(dense, 1, -1, 405), expected);
    // Visible places only; vertical scales grow upwards.
    RectScale tall = Scale(spVertLeft);
    tall.MaxValue = 1e9;
    EXPECT_EQ(RectCutPositions(tall, 0.5, 100, 103), std::vector<int>({103, 102, 101, 100}));
    // Sparser cuts keep their own places.
    EXPECT_EQ(RectCutPositions(horz, 25, -1, 405), std::vector<int>({0, 100, 200, 300, 400}));
    RectScale shifted = horz;
    shifted.MinValue = 3;
    EXPECT_EQ(RectCutPositions(shifted, 10, -1, 405).front(), 29); // the value 10
    EXPECT_TRUE(RectCutPositions(horz, 0, -1, 405).empty());
    EXPECT_TRUE(RectCutPositions(horz, 1, 500, 600).empty());
    // A step far finer than a double's resolution at the values still ends.
    RectScale far = horz;
    far.MinValue = 1e17;
    far.MaxValue = 1e17 + 4096;
    EXPECT_LE(RectCutPositions(far, 1, -1, 405).size(), 401u);
}

// 0..100000 with a short cut every 1: the cuts cover the whole band, not its first part.
TEST(RectScaleMeter, DenseCutsCoverTheWholeBand)
{
    TRectScaleMeter meter;
    meter.SetMaxValue(100000);
    meter.SetLongCutValue(0);
    meter.SetMarkCutValue(0);
    meter.SetValue(-1); // the pointer off the band
    const QImage image = Render(meter);
    for (int x : {0, 39, 41, 200, 399})
        EXPECT_EQ(BitmapPixel(image, x, 30), kBlack) << x;
}

// Values and bounds far beyond any picture: nothing overflows (the sanitizer build
// checks it) and what cannot be placed is not drawn.
TEST(RectScaleGeometry, FarPlacesAreNotDrawn)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    const double huge = std::numeric_limits<double>::max();
    RectScale s = Scale(spVertLeft);
    EXPECT_FALSE(RectValToOffset(s, 1e300).has_value());
    EXPECT_FALSE(RectValToOffset(s, -huge).has_value());
    EXPECT_FALSE(RectValToPos(s, std::numeric_limits<double>::quiet_NaN()).has_value());
    s.Top = kMost;
    s.Height = kMost;
    EXPECT_FALSE(RectOffsetToPos(s, kLeast).has_value());
    EXPECT_FALSE(RectArrowLine(s, atInner, 10, 30).has_value());
    EXPECT_FALSE(RectCutLine(s, 5, kMost).has_value());
    EXPECT_FALSE(RectLabelPlace(s, 5, QSize(10, 10), kMost, true).has_value());
    s.MinValue = -huge;
    s.MaxValue = huge;
    EXPECT_TRUE(RectCutPositions(s, 1e300, kLeast, kMost).empty());

    const struct
    {
        int left, width;
        double min, max, value, step;
    } meters[] = {
        {0, 400, 0, 100, 1e300, 1},
        {kMost, kMost, 0, 100, 50, 1},
        {kLeast, kMost, -huge, huge, huge, 1e307},
        {0, kMost, 0, 1e-300, -1e300, 1e-310},
    };
    for (TScalePosition position : {spHorzBottom, spVertRight}) {
        for (const auto& m : meters) {
            TRectScaleMeter meter;
            meter.SetScalePosition(position);
            meter.SetScaleBounds(m.left, m.left, m.width, m.width);
            meter.SetMinValue(m.min);
            meter.SetMaxValue(m.max);
            meter.SetValue(m.value);
            meter.SetShortCutValue(m.step);
            meter.CheckSector(1)->SetMinimum(-huge);
            meter.CheckSector(1)->SetMaximum(huge);
            meter.CheckSector(1)->SetVisible(true);
            EXPECT_FALSE(Render(meter).isNull());
        }
    }
}
