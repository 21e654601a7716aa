// The meter base: caption placement, the scale settings' rules, check sectors, the
// digital meter's value text.
#include "DisplayTestSupport.h"

#include "components/display/DigitalMeter.h"
#include "components/display/MeterCaption.h"
#include "components/display/RectScaleMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <gtest/gtest.h>

using namespace display;

namespace {

// Counts the drawings of the content.
class CountingScale : public TRectScaleMeter
{
public:
    // Counts UpdateMeter calls, while still running the base drawing so the content stays correct.
    int drawings = 0;

protected:
    void UpdateMeter() override
    {
        ++drawings;
        TRectScaleMeter::UpdateMeter();
    }
};

} // namespace

TEST(MeterCaption, PlaceForEveryAlignment)
{
    const QSize control(185, 41);
    const QSize text(30, 13);
    const QPoint current(7, 9);
    // x: left 0, centre (185 - 4 - 30) >> 1 = 75, right 151; y: top 0, middle 12, bottom 24.
    const struct
    {
        TCaptionAlignment align;
        QPoint place;
    } cases[] = {
        {caNone, {7, 9}},           {caCenter, {75, 12}},    {caLeftTop, {0, 0}},
        {caLeftCenter, {0, 12}},    {caLeftBottom, {0, 24}}, {caCenterTop, {75, 0}},
        {caCenterBottom, {75, 24}}, {caRightTop, {151, 0}},  {caRightCenter, {151, 12}},
        {caRightBottom, {151, 24}},
    };
    // caNone keeps the current point, and every other alignment ignores it.
    for (const auto& c : cases)
        EXPECT_EQ(CaptionPlace(c.align, control, text, current), c.place) << c.align;
}

TEST(ScaleMeter, CaptionStartsPlacedByCoordinates)
{
    TRectScaleMeter meter;
    EXPECT_EQ(meter.CaptionAlign(), caNone);
    // By default the caption is placed by coordinates at (92, 20).
    EXPECT_EQ(meter.CaptionLeft(), 92);
    EXPECT_EQ(meter.CaptionTop(), 20);

    meter.SetCaption(QStringLiteral("t, °C"));
    meter.SetCaptionAlign(caRightBottom);
    const QFontMetrics metrics(meter.font());
    // Right-bottom alignment puts the text 4 pixels inside the right and bottom edges: left =
    // width - 4 - advance, top = height - 4 - text height.
    EXPECT_EQ(meter.CaptionLeft(), meter.width() - 4 - metrics.horizontalAdvance("t, °C"));
    EXPECT_EQ(meter.CaptionTop(), meter.height() - 4 - metrics.height());
    // Recomputed on every invalidation.
    meter.SetBounds(0, 0, 300, 60);
    // After SetBounds the height is 60, so top = 60 - 4 - text height.
    EXPECT_EQ(meter.CaptionTop(), 56 - metrics.height());

    meter.SetCaptionLeft(3);
    // Setting a coordinate directly drops the alignment back to caNone.
    EXPECT_EQ(meter.CaptionAlign(), caNone);
    EXPECT_EQ(meter.CaptionLeft(), 3);
}

TEST(ScaleMeter, CutLengthsKeepMarksLongest)
{
    TRectScaleMeter meter;
    meter.SetMarkCutLength(10); // below LongCutLength 20
    // MarkCutLength is never shorter than LongCutLength. 10 is raised to 20, and raising
    // LongCutLength to 25 raises MarkCutLength with it.
    EXPECT_EQ(meter.MarkCutLength(), 20);
    meter.SetLongCutLength(25);
    EXPECT_EQ(meter.MarkCutLength(), 25);
    meter.SetMarkCutLength(30);
    EXPECT_EQ(meter.MarkCutLength(), 30);
}

TEST(ScaleMeter, ValueChangesAreDrawnOnceWhenTheContentIsNeeded)
{
    CountingScale meter;
    meter.MeterBitmap();
    const int before = meter.drawings;
    // 0 equals the current value, so nothing is redrawn.
    meter.SetValue(0);
    meter.MeterBitmap();
    EXPECT_EQ(meter.drawings, before); // no change
    // A hidden meter draws nothing for its values until its content is read.
    meter.SetValue(42);
    meter.SetValue(17);
    meter.SetValue(23);
    EXPECT_EQ(meter.drawings, before);
    EXPECT_EQ(meter.MeterBitmap().size(), QSize(400, 37));
    // Three value changes cost a single drawing when the content is next read. A further read with
    // no change draws nothing.
    EXPECT_EQ(meter.drawings, before + 1);
    meter.MeterBitmap();
    EXPECT_EQ(meter.drawings, before + 1);

    // Drawn late, the content is that of the last value.
    CountingScale direct;
    direct.SetValue(23);
    // The late drawing must match a meter that was given the last value directly.
    EXPECT_EQ(meter.MeterBitmap(), direct.MeterBitmap());
}

TEST(ScaleMeter, AValueChangePaintedOnScreenMatchesAFullPaint)
{
    CountingScale meter;
    meter.show();
    for (double value : {12.0, 57.0, 80.0}) {
        meter.SetValue(value);
        QElapsedTimer t;
        // Events are processed for 150 ms so the value change reaches the screen before it is
        // grabbed.
        t.start();
        while (t.elapsed() < 150)
            QApplication::processEvents();
        // Both images are converted to RGB32 so they compare pixel by pixel, whatever format the
        // screen grab has.
        const QImage shown = meter.screen()
                                 ->grabWindow(meter.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, meter.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "at " << value;
    }
}

TEST(ScaleMeter, AssignedSectorIsCopiedIntoTheOwnOne)
{
    CountingScale meter;
    TCheckSector* own = meter.CheckSector(2);
    ASSERT_NE(own, nullptr);
    // Each own sector knows its meter from the start.
    EXPECT_EQ(own->Meter(), &meter);

    TCheckSector source;
    source.SetColor(0x00FF00);
    source.SetMinimum(20);
    source.SetMaximum(40);
    source.SetPosition(atOuter);
    source.SetWidth(7);
    source.SetVisible(true);
    const int before = meter.drawings;
    meter.SetCheckSector(2, &source);
    // Assigning copies every setting into the meter's own sector object, and the pointer stays the
    // same.
    EXPECT_EQ(meter.CheckSector(2), own);
    EXPECT_EQ(own->Color(), 0x00FF00);
    EXPECT_EQ(own->Minimum(), 20);
    EXPECT_EQ(own->Maximum(), 40);
    EXPECT_EQ(own->Position(), atOuter);
    EXPECT_EQ(own->Width(), 7);
    EXPECT_TRUE(own->Visible());
    meter.MeterBitmap();
    EXPECT_GT(meter.drawings, before); // a visible sector's change redraws its meter

    // A hidden sector's settings do not redraw; its visibility does.
    TCheckSector* third = meter.CheckSector(3);
    const int hidden = meter.drawings;
    third->SetMaximum(10);
    meter.MeterBitmap();
    EXPECT_EQ(meter.drawings, hidden);
    third->SetVisible(true);
    meter.MeterBitmap();
    EXPECT_EQ(meter.drawings, hidden + 1);

    // Indices 0 and 6 give no sector, and assigning to 6 has no effect.
    EXPECT_EQ(meter.CheckSector(0), nullptr);
    EXPECT_EQ(meter.CheckSector(6), nullptr);
    meter.SetCheckSector(6, &source); // ignored
}

TEST(ScaleMeter, SectorForgetsADestroyedMeter)
{
    TCheckSector sector;
    sector.SetVisible(true);
    {
        TRectScaleMeter meter;
        sector.SetParent(&meter);
        EXPECT_EQ(sector.Meter(), &meter);
    }
    // Once the meter is destroyed, the sector's Meter() is null, so later setting changes have no
    // meter to redraw.
    EXPECT_EQ(sector.Meter(), nullptr);
    sector.SetColor(0x123456); // no meter left to redraw
}

TEST(DigitalMeter, ValueTextStandsByAlignment)
{
    // Left text starts 4 pixels in. Right gives 185 - 4 - 40 = 141, and centre gives (185 - 40) >>
    // 1 = 72.
    EXPECT_EQ(TDigitalMeter::ValueLeft(taLeftJustify, 185, 40), 4);
    EXPECT_EQ(TDigitalMeter::ValueLeft(taRightJustify, 185, 40), 141);
    EXPECT_EQ(TDigitalMeter::ValueLeft(taCenter, 185, 40), 72);

    TDigitalMeter meter;
    EXPECT_EQ(meter.BevelInner(), bvLowered);
    // 0x0000FF is red in the colour number layout.
    meter.NumericFont().SetColor(0x0000FF);
    meter.SetValue(12.5);
    const QImage& bitmap = meter.MeterBitmap();
    ASSERT_EQ(bitmap.size(), QSize(181, 37));
    // Some red text pixels, all of them right of x = 4 - 2 (bitmap coordinates).
    int red = 0;
    int leftmost = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixelColor(x, y).red() > 200 && bitmap.pixelColor(x, y).green() < 80) {
                ++red;
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(red, 10);
    EXPECT_GE(leftmost, 4);
    EXPECT_LT(leftmost, 10);
}
