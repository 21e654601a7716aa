// The arc scale meter: polar points, the angles of cuts and labels from ScaleBegin, label
// places and the pointer as tables, and its picture probed at the ring and the pointer.
#include "DisplayTestSupport.h"

#include "components/display/ArcScaleMeter.h"
#include "utils/gui/ColorNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace display;
using displaytest::Render;

namespace {

ArcScale Ring()
{
    return ArcScale{}; // 0..360 over 0..360 degrees, centre (92, 92), radii 92 and 31
}

int BitmapPixel(const QImage& control, int x, int y)
{
    return int(utils::ColorToNumber(control.pixelColor(x + 2, y + 2)));
}

} // namespace

TEST(ArcScaleGeometry, PolarPointsHaveYUp)
{
    const ArcScale s = Ring();
    EXPECT_EQ(MeterXY(s, 0, 10), QPoint(102, 92));
    EXPECT_EQ(MeterXY(s, 90, 10), QPoint(92, 82));
    EXPECT_EQ(MeterXY(s, 180, 10), QPoint(82, 92));
    EXPECT_EQ(MeterXY(s, 270, 10), QPoint(92, 102));
    EXPECT_EQ(MeterXY(s, 45, 61), QPoint(135, 49));
}

TEST(ArcScaleGeometry, StepAnglesFromScaleBegin)
{
    ArcScale gauge;
    gauge.Begin = 225;
    gauge.End = -45; // clockwise
    gauge.MaxValue = 100;
    ArcScale fine = Ring();
    fine.MaxValue = 1000; // one step of 1 spans 0.36 degrees
    ArcScale flat = Ring();
    flat.MaxValue = 0;
    ArcScale offset = Ring();
    offset.Begin = 30;
    offset.End = 150;
    offset.MinValue = 3;
    offset.MaxValue = 15;

    const struct
    {
        const char* name;
        ArcScale scale;
        double step;
        size_t count;
        double firstAngle, lastAngle, lastValue;
    } cases[] = {
        {"ring by 10", Ring(), 10, 37, 0, 360, 360},
        {"ring by 30", Ring(), 30, 13, 0, 360, 360},
        {"clockwise gauge", gauge, 10, 11, 225, -45, 100},
        // Arc steps start at MinValue, not at a multiple of the step.
        {"offset arc", offset, 2, 7, 30, 150, 15},
        {"under a degree", fine, 1, 0, 0, 0, 0},
        {"no range", flat, 10, 0, 0, 0, 0},
        {"step 0", Ring(), 0, 0, 0, 0, 0},
        {"negative step", Ring(), -10, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto steps = ArcSteps(c.scale, c.step);
        ASSERT_EQ(steps.size(), c.count);
        if (steps.empty())
            continue;
        EXPECT_DOUBLE_EQ(steps.front().Angle, c.firstAngle);
        EXPECT_NEAR(steps.back().Angle, c.lastAngle, 1e-9);
        EXPECT_DOUBLE_EQ(steps.front().Value, c.scale.MinValue);
        EXPECT_NEAR(steps.back().Value, c.lastValue, 1e-9);
    }
    EXPECT_DOUBLE_EQ(*ArcValToAngle(gauge, 50), -135);
    EXPECT_FALSE(ArcValToAngle(flat, 5).has_value());
}

TEST(ArcScaleGeometry, LabelsCentredOnTheirRadius)
{
    const ArcScale s = Ring();
    // At 90 degrees: d = round(0.5 x 13) + 2 = 9, radius 31 + 20 + 9 = 60, centre (92, 32).
    EXPECT_EQ(ArcLabelPlace(s, 90, 90, QSize(14, 13), 20), QPoint(85, 26));
    // At 0 degrees: d = round(0.5 x 14) + 2 = 9, centre (152, 92).
    EXPECT_EQ(ArcLabelPlace(s, 0, 0, QSize(14, 13), 20), QPoint(145, 86));

    const double turn = ArcLabelTurn(0, QSize(14, 13), 31, 20);
    EXPECT_NEAR(turn, std::atan(0.5 * 13 / 53) * 180 / M_PI, 1e-9);

    auto measure = [](double) { return QSize(14, 13); };
    const auto aligned = ArcLabels(s, 30, 20, true, measure);
    ASSERT_EQ(aligned.size(), 13u);
    // The end labels turn into the scale: the first forwards, the last backwards.
    EXPECT_EQ(aligned.front().Place, ArcLabelPlace(s, 0, turn, QSize(14, 13), 20));
    EXPECT_EQ(
        aligned.back().Place,
        ArcLabelPlace(s, 360, 360 - ArcLabelTurn(360, QSize(14, 13), 31, 20), QSize(14, 13), 20));
    EXPECT_EQ(aligned[1].Place, ArcLabelPlace(s, 30, 30, QSize(14, 13), 20));
    const auto plain = ArcLabels(s, 30, 20, false, measure);
    EXPECT_EQ(plain.front().Place, ArcLabelPlace(s, 0, 0, QSize(14, 13), 20));

    ArcScale fine = Ring();
    fine.MaxValue = 1000;
    EXPECT_TRUE(ArcLabels(fine, 1, 20, true, measure).empty());
}

TEST(ArcScaleGeometry, PointerTypes)
{
    const ArcScale s = Ring();
    EXPECT_EQ(ArcArrowLine(s, atInner, 0, 30, 1), QLine(123 + 30, 92, 123, 92));
    EXPECT_EQ(ArcArrowLine(s, atCenter, 0, 30, 1), QLine(153, 92, 92, 92));
    EXPECT_EQ(ArcArrowLine(s, atOuter, 0, 30, 1), QLine(184, 92, 154, 92));
    EXPECT_EQ(ArcArrowLine(s, atInner, 90, 30, 3), QLine(92, 31, 92, 59));
}

TEST(ArcScaleGeometry, SpansRunCounterclockwiseFromTheSmallerAngle)
{
    const struct
    {
        double begin, end, start, span;
    } cases[] = {
        {0, 360, 0, 360},  {0, 180, 0, 180},  {225, -45, -45, 270},
        {90, 90, 90, 360}, {10, 380, 10, 10},
    };
    for (const auto& c : cases) {
        const ArcSpan span = ScaleSpan(c.begin, c.end);
        EXPECT_DOUBLE_EQ(span.Start, c.start) << c.begin << " " << c.end;
        EXPECT_DOUBLE_EQ(span.Span, c.span) << c.begin << " " << c.end;
    }
}

TEST(ArcScaleMeter, DefaultsAndRadii)
{
    TArcScaleMeter meter;
    EXPECT_EQ(meter.size(), QSize(185, 185));
    EXPECT_EQ(meter.ScaleCenterX(), 92);
    EXPECT_EQ(meter.ScaleCenterY(), 92);
    EXPECT_EQ(meter.ScaleExtRad(), 92);
    EXPECT_EQ(meter.ScaleIntRad(), 31);
    EXPECT_EQ(meter.InsideColor(), meter.Color());
    meter.SetScaleWidth(40);
    EXPECT_EQ(meter.ScaleIntRad(), 52);
    meter.SetScaleIntRad(20);
    EXPECT_EQ(meter.ScaleExtRad(), 60);
    meter.SetScaleExtRad(80);
    EXPECT_EQ(meter.ScaleIntRad(), 40);
}

TEST(ArcScaleMeter, PaintsRingCutsAndPointer)
{
    TArcScaleMeter meter;
    meter.SetInsideColor(0x00FFFF);
    meter.SetColor(0x808080);
    meter.SetValue(45);
    const QImage image = Render(meter);
    EXPECT_EQ(BitmapPixel(image, 92, 92), 0x00FFFF);      // inside the inner radius
    EXPECT_EQ(BitmapPixel(image, 2, 2), 0x808080);        // outside the outer radius
    EXPECT_EQ(BitmapPixel(image, 164, 58), 0xFFFFFF);     // on the ring, beyond the labels
    EXPECT_EQ(BitmapPixel(image, 92, 92 - 36), 0x000000); // short cut at 90 degrees
    EXPECT_EQ(BitmapPixel(image, 128, 56), 0x000000);     // the pointer at 45 degrees
    EXPECT_EQ(BitmapPixel(image, 124, 56), 0xFFFFFF);

    // A ring sector from 0 to 90 degrees, 10 pixels beyond the inner radius.
    meter.CheckSector(1)->SetColor(0x0000FF);
    meter.CheckSector(1)->SetMaximum(90);
    meter.CheckSector(1)->SetVisible(true);
    const QImage sector = Render(meter);
    EXPECT_EQ(BitmapPixel(sector, 107, 59), 0x0000FF); // 65 degrees, radius 36
    EXPECT_EQ(BitmapPixel(sector, 77, 59), 0xFFFFFF);  // 115 degrees: beyond the sector
    EXPECT_EQ(BitmapPixel(sector, 92, 92), 0x00FFFF);
}

// A part of the ring: inside the inner radius nothing of the scale's border shows, the
// centre included, where the edges of the outer pie meet.
TEST(ArcScaleMeter, PartialArcLeavesNoDotAtItsCentre)
{
    const std::pair<int, int> arcs[] = {{45, 135}, {0, 180}, {30, 150}, {200, 340}, {10, 100}};
    for (const auto& [begin, end] : arcs) {
        TArcScaleMeter meter;
        meter.SetInsideColor(0x00FFFF);
        meter.SetColor(0x808080);
        meter.SetScaleBegin(begin);
        meter.SetScaleEnd(end);
        const QImage image = Render(meter);
        for (int y = 92 - 28; y <= 92 + 28; ++y)
            for (int x = 92 - 28; x <= 92 + 28; ++x)
                if ((x - 92) * (x - 92) + (y - 92) * (y - 92) <= 28 * 28) {
                    ASSERT_NE(BitmapPixel(image, x, y), 0x000000)
                        << begin << ".." << end << " at " << x << "," << y;
                }
    }
}

// Values, radii and a centre far beyond any picture: nothing overflows (the sanitizer
// build checks it) and what cannot be placed is not drawn.
TEST(ArcScaleGeometry, FarPlacesAreNotDrawn)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    ArcScale s = Ring();
    EXPECT_FALSE(MeterXY(s, 0, 1e12).has_value());
    EXPECT_FALSE(MeterXY(s, 45, std::numeric_limits<double>::infinity()).has_value());
    EXPECT_EQ(MeterXY(s, 0, 1000), QPoint(1092, 92));
    s.IntRad = kMost - 5;
    s.ExtRad = kMost;
    EXPECT_FALSE(ArcArrowLine(s, atInner, 30, 100, 1).has_value());
    EXPECT_FALSE(ArcLabelPlace(s, 30, 30, QSize(14, 13), 20).has_value());
    EXPECT_TRUE(std::isfinite(ArcLabelTurn(30, QSize(14, 13), kMost, kMost)));
    s = Ring();
    s.Begin = kLeast;
    s.End = kMost;
    s.MinValue = -1e308;
    s.MaxValue = 1e308;
    EXPECT_FALSE(ArcValToAngle(s, 1e308).has_value());
    s.CenterX = kMost;
    s.CenterY = kLeast;
    EXPECT_FALSE(MeterXY(s, 10, 10).has_value());

    const double huge = 1e300;
    const struct
    {
        int center, extRad, begin, end;
        double min, max, value;
    } meters[] = {
        {92, 92, 0, 360, 0, 360, huge},
        {92, kMost, 0, 90, 0, 100, 50},
        {kMost, 92, kLeast, kMost, -huge, huge, -huge},
        {kLeast, kMost, 10, 100, 0, 1e-300, 1},
    };
    for (const auto& m : meters) {
        TArcScaleMeter meter;
        meter.SetScaleCenterX(m.center);
        meter.SetScaleCenterY(m.center);
        meter.SetScaleExtRad(m.extRad);
        meter.SetScaleBegin(m.begin);
        meter.SetScaleEnd(m.end);
        meter.SetMinValue(m.min);
        meter.SetMaxValue(m.max);
        meter.SetValue(m.value);
        meter.CheckSector(1)->SetMinimum(-huge);
        meter.CheckSector(1)->SetMaximum(huge);
        meter.CheckSector(1)->SetWidth(kMost);
        meter.CheckSector(1)->SetVisible(true);
        EXPECT_FALSE(Render(meter).isNull());
    }
}
