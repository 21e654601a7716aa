// The LED meter: lit cells and colour zones as tables, its setters, and its picture.
#include "DisplayTestSupport.h"

#include "components/display/LEDMeter.h"
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"

#include <climits>
#include <gtest/gtest.h>

using namespace display;
using displaytest::Render;

namespace {

// Colour numbers hold red in the low byte, so 0x0000FF is red, 0xFF0000 blue, and kYellow sets
// both red and green.
constexpr int kLime = 0x00FF00;
constexpr int kYellow = 0x00FFFF;
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;

// The expected shade of an unlit cell at the meter's default contrast is the lit colour adjusted
// by -60.
int Off(int color)
{
    return static_cast<int>(utils::ColorAdjust(static_cast<uint32_t>(color), -60));
}

// Reads a pixel back as a colour number so it compares directly with kLime and the others.
int PixelNumber(const QImage& image, QPoint at)
{
    return int(utils::ColorToNumber(image.pixelColor(at)));
}

// The thermometer column of the object map.
LEDMeterSettings Thermometer()
{
    LEDMeterSettings s;
    s.Width = 12;
    s.Height = 334;
    s.Direction = mdUp;
    s.Min = -20;
    s.Max = 90;
    s.NumDigits = 110;
    s.StartColor2 = -15;
    s.StartColor3 = 35;
    return s;
}

// One expected layout, checked cell by cell against LayoutLEDMeter's output.
struct ZoneCase
{
    const char* name;
    LEDMeterSettings settings;
    int lit;      // cells 0..lit-1 are lit
    int zone2;    // first cell of zone 2
    int zone3;    // first cell of zone 3
    int shownLit; // cells that show their lit colour (-1: all lit ones)
};

} // namespace

TEST(LEDMeterGeometry, LitCellsAndZones)
{
    // On the default 20 cells over range 0..100, position 80 lights 16 cells, and StartColor3 90
    // starts zone 3 at cell 18.
    LEDMeterSettings defaults;
    defaults.Position = 80;
    LEDMeterSettings single = defaults;
    single.SingleLED = true;
    LEDMeterSettings flat = defaults;
    // With Min equal to Max there is no range: nothing is lit and every cell falls in zone 3.
    flat.Max = flat.Min = 0;
    // The thermometer is left at position 0: 0 - (-20) = 20 cells lit, zone 2 from cell -15 + 20 =
    // 5, zone 3 from cell 35 + 20 = 55.
    LEDMeterSettings column = Thermometer();
    LEDMeterSettings wide = defaults;
    // The range spans all of int. Position 0 must land half way (10 of 20 lit), and zone starts at
    // INT_MAX leave every cell in zone 1.
    wide.Min = INT_MIN;
    wide.Max = INT_MAX;
    wide.Position = 0;
    wide.StartColor2 = wide.StartColor3 = INT_MAX;

    const ZoneCase cases[] = {
        {"defaults at 80", defaults, 16, 15, 18, -1},
        {"single LED at 80", single, 16, 15, 18, 1},
        {"no range", flat, 0, 0, 0, -1},
        {"thermometer at 0", column, 20, 5, 55, -1},
        {"full int range", wide, 10, 20, 20, -1},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = LayoutLEDMeter(c.settings);
        ASSERT_EQ(static_cast<int>(cells.size()), c.settings.NumDigits);
        int shown = 0;
        for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
            EXPECT_EQ(cells[i].Lit, i < c.lit) << "cell " << i;
            EXPECT_EQ(cells[i].Zone, i < c.zone2 ? 1 : (i < c.zone3 ? 2 : 3)) << "cell " << i;
            // Adding the bool counts the cells that show their lit colour.
            shown += cells[i].ShowsLitColor;
        }
        EXPECT_EQ(shown, c.shownLit < 0 ? c.lit : c.shownLit);
    }
    // With SingleLED the one cell that shows its colour is the last lit one.
    EXPECT_TRUE(LayoutLEDMeter(single)[15].ShowsLitColor);
}

TEST(LEDMeterGeometry, CellBoxesFromEachSide)
{
    struct Case
    {
        TMeterDirection direction;
        int w, h;
        QRect first, second;
    } cases[] = {
        // 141 / 20 = 7 pixels a cell; the boxes overlap by the shared separator.
        {mdRight, 143, 16, QRect(1, 1, 8, 14), QRect(8, 1, 8, 14)},
        {mdLeft, 143, 16, QRect(134, 1, 8, 14), QRect(127, 1, 8, 14)},
        {mdDown, 16, 143, QRect(1, 1, 14, 8), QRect(1, 8, 14, 8)},
        {mdUp, 16, 143, QRect(1, 134, 14, 8), QRect(1, 127, 14, 8)},
    };
    for (const Case& c : cases) {
        LEDMeterSettings s;
        s.Direction = c.direction;
        s.Width = c.w;
        s.Height = c.h;
        const auto cells = LayoutLEDMeter(s);
        ASSERT_EQ(cells.size(), 20u);
        EXPECT_EQ(cells[0].Box, c.first) << c.direction;
        EXPECT_EQ(cells[1].Box, c.second) << c.direction;
    }
    // Margins and no bevel.
    LEDMeterSettings s;
    s.Bevel = false;
    s.SpaceWidth = 3;
    s.SpaceHeight = 2;
    // Without a bevel the first box starts at the margins (3, 2) and is 16 - 2 * 2 = 12 high.
    EXPECT_EQ(LayoutLEDMeter(s)[0].Box, QRect(3, 2, 7, 12)); // (143 - 6) / 20 = 6
    // The thermometer: three pixels a degree, cell 0 at the bottom above the bevel.
    const auto column = LayoutLEDMeter(Thermometer());
    // 332 inner rows / 110 cells = 3 pixels per cell. Cell 0 starts at y 329 and cell 109 at 329 -
    // 3 * 109 = 2.
    EXPECT_EQ(column[0].Box, QRect(1, 329, 10, 4));
    EXPECT_EQ(column[109].Box, QRect(1, 2, 10, 4));
}

TEST(LEDMeterGeometry, NoCellsWithoutACountOrRoom)
{
    // Zero, negative and most-negative counts all yield no cells, even with a position set.
    for (int n : {0, -1, INT_MIN}) {
        LEDMeterSettings s;
        s.NumDigits = n;
        s.Position = 50;
        EXPECT_TRUE(LayoutLEDMeter(s).empty()) << n;
    }
    LEDMeterSettings crowded;
    crowded.NumDigits = 1000000000; // far more cells than pixels
    EXPECT_TRUE(LayoutLEDMeter(crowded).empty());
    // 141 is exactly the inner length, 143 minus the bevel, so each cell gets one pixel.
    crowded.NumDigits = 141; // one pixel a cell still fits
    EXPECT_EQ(LayoutLEDMeter(crowded).size(), 141u);
    // Zero cells result when the count is 0, and when the second argument equals or exceeds the
    // third.
    EXPECT_EQ(LEDMeterCellCount(50, 0, 100, 0), 0);
    EXPECT_EQ(LEDMeterCellCount(50, 7, 7, 20), 0);
    EXPECT_EQ(LEDMeterCellCount(50, 8, 7, 20), 0);
}

TEST(LEDMeter, PositionIsClampedAndAnnounced)
{
    TLEDMeter meter;
    int changes = 0;
    // OnChange must receive the meter itself as sender. changes counts the announcements.
    meter.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &meter);
        ++changes;
    };
    // 150 is clamped to Max 100, so every cell is lit. Setting the same position again does not
    // announce, and -3 is clamped to Min 0 and announces.
    meter.SetPosition(150);
    EXPECT_EQ(meter.Position(), 100);
    EXPECT_EQ(changes, 1);
    const auto cells = meter.Cells();
    EXPECT_TRUE(
        std::all_of(cells.begin(), cells.end(), [](const LEDMeterCell& c) { return c.Lit; }));
    meter.SetPosition(100);
    EXPECT_EQ(changes, 1);
    meter.SetPosition(-3);
    EXPECT_EQ(meter.Position(), 0);
    EXPECT_EQ(changes, 2);
}

TEST(LEDMeter, ZoneStartsFollowTheRange)
{
    TLEDMeter meter;
    meter.SetPosition(80);
    // Lowering Max to 50 pulls both zone starts down to 50, while the position keeps 80 until it
    // is set again. Raising Min to 60 then lifts both zone starts to 60.
    meter.SetMax(50);
    EXPECT_EQ(meter.StartColor2(), 50);
    EXPECT_EQ(meter.StartColor3(), 50);
    EXPECT_EQ(meter.Position(), 80); // until set again
    meter.SetMin(60);
    EXPECT_EQ(meter.StartColor2(), 60);
    EXPECT_EQ(meter.StartColor3(), 60);

    TLEDMeter other;
    other.SetStartColor2(95); // above StartColor3 (90): takes it along
    EXPECT_EQ(other.StartColor2(), 95);
    EXPECT_EQ(other.StartColor3(), 95);
    other.SetStartColor3(20); // below StartColor2: takes it along
    EXPECT_EQ(other.StartColor2(), 20);
    EXPECT_EQ(other.StartColor3(), 20);
    // A zone start above the range is clamped to Max 100.
    other.SetStartColor3(500);
    EXPECT_EQ(other.StartColor3(), 100);
}

TEST(LEDMeter, NumDigitsOfZeroOrLessKeepsTheOldCount)
{
    TLEDMeter meter;
    meter.SetNumDigits(0);
    meter.SetNumDigits(-4);
    // 20 is the default count, and both ignored calls leave it in place.
    EXPECT_EQ(meter.NumDigits(), 20);
    meter.SetNumDigits(5);
    EXPECT_EQ(meter.NumDigits(), 5);
}

TEST(LEDMeter, UnlitShadesFollowColourAndContrast)
{
    TLEDMeter meter;
    EXPECT_EQ(meter.ColorLEDOff1(), Off(kLime));
    EXPECT_EQ(meter.ColorLEDOff3(), Off(kRed));
    // Changing a lit colour recomputes its unlit shade. Contrast 3 gives a shift of -30 instead of
    // -60.
    meter.SetColorLED2(kBlue);
    EXPECT_EQ(meter.ColorLEDOff2(), Off(kBlue));
    meter.SetLEDContrast(3);
    EXPECT_EQ(meter.ColorLEDOff1(),
              static_cast<int>(utils::ColorAdjust(static_cast<uint32_t>(kLime), -30)));
}

TEST(LEDMeter, PaintsLitAndUnlitCellsInsideItsBevel)
{
    TLEDMeter meter;
    meter.SetPosition(80);
    const QImage image = Render(meter);
    // Cell i spans x = 1 + 7i .. 8 + 7i; its middle is at 4 + 7i.
    auto middle = [](int i) { return QPoint(4 + 7 * i, 8); };
    // At position 80, cells 0..14 are lime (zone 1) and cell 15 is yellow (zone 2, lit). Cell 16
    // is unlit yellow and cell 19 unlit red (zone 3).
    EXPECT_EQ(PixelNumber(image, middle(0)), kLime);
    EXPECT_EQ(PixelNumber(image, middle(14)), kLime);
    EXPECT_EQ(PixelNumber(image, middle(15)), kYellow);
    EXPECT_EQ(PixelNumber(image, middle(16)), Off(kYellow));
    EXPECT_EQ(PixelNumber(image, middle(19)), Off(kRed));
    // x 8 is both the last column of cell 0 (1..8) and the first of cell 1 (8..15), and it is
    // painted black.
    EXPECT_EQ(PixelNumber(image, QPoint(8, 8)), 0x000000); // the shared separator
    // Lowered bevel: shadow above, highlight below.
    EXPECT_EQ(image.pixel(5, 0), utils::ColorFromNumber(utils::clBtnShadow).rgb());
    EXPECT_EQ(image.pixel(5, 15), utils::ColorFromNumber(utils::clBtnHighlight).rgb());

    meter.SetSingleLED(true);
    const QImage single = Render(meter);
    // With SingleLED, cell 14 is lit yet shows the unlit shade, and only cell 15 keeps its colour.
    EXPECT_EQ(PixelNumber(single, middle(14)), Off(kLime));
    EXPECT_EQ(PixelNumber(single, middle(15)), kYellow);
}

TEST(LEDMeter, ThermometerColumnFillsUpwards)
{
    TLEDMeter meter;
    meter.resize(12, 334);
    meter.SetDirection(mdUp);
    // Min and Max are set before the zone starts because zone starts are kept inside the range.
    // Under the default minimum 0, a start of -15 would be raised.
    meter.SetMin(-20);
    meter.SetMax(90);
    meter.SetNumDigits(110);
    meter.SetColorLED1(kBlue);
    meter.SetColorLED2(kLime);
    meter.SetColorLED3(kRed);
    meter.SetStartColor3(35);
    meter.SetStartColor2(-15);
    meter.SetPosition(0);
    const QImage image = Render(meter);
    // Cell i spans rows 329 - 3i .. 332 - 3i.
    auto middle = [](int i) { return QPoint(6, 331 - 3 * i); };
    // Cells 0..4 lie below -15 and are blue. Cells 5..19 are lit lime. Cell 20 is the first unlit
    // one, and cell 55 starts unlit red zone 3.
    EXPECT_EQ(PixelNumber(image, middle(0)), kBlue);
    EXPECT_EQ(PixelNumber(image, middle(4)), kBlue);
    EXPECT_EQ(PixelNumber(image, middle(5)), kLime);
    EXPECT_EQ(PixelNumber(image, middle(19)), kLime);
    EXPECT_EQ(PixelNumber(image, middle(20)), Off(kLime));
    EXPECT_EQ(PixelNumber(image, middle(55)), Off(kRed));
}

TEST(LEDMeter, WithoutRangeNoCellIsLit)
{
    TLEDMeter meter;
    meter.SetMax(0); // no range: nothing to divide by
    meter.SetPosition(5);
    const QImage image = Render(meter);
    // Every cell is unlit and in zone 3.
    EXPECT_EQ(PixelNumber(image, QPoint(4, 8)), Off(kRed));
}
