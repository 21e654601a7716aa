/*
 * Tests TLEDDisplay by rendering it into an image and sampling single pixels. NumberRowLayout
 * supplies the cell and separator positions, and each cell's seven segment centres are checked
 * against the lit or unlit colour of its character's glyph. Two subclasses expose internals.
 * CountingLED counts full paints and digit-row paints, so the tests can tell which repaint a
 * setter schedules. MarkLED draws separator marks either from the kept picture or directly, so the
 * two can be compared. Other tests cover defaults, setters that refuse or clamp values, overflow,
 * the inactive state, change events, AssignTo and the corners of the rounded border.
 */
#include "DisplayTestSupport.h"

#include "components/display/LEDDisplay.h"
#include "components/display/LEDText.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"
#include "utils/gui/ColorNumber.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

using namespace display;
using displaytest::Render;

namespace {

// The default lit colour 0x00FF00 as a QColor; every lit segment sample is compared against it.
const QColor kLime(0, 255, 0);
// Equals the default ColorLEDOff 0x006600, because 0x66 is 102, which is 40 % of 255.
const QColor kLimeOff(0, 102, 0); // lime darkened by 60 %
const QColor kBlack(0, 0, 0);

// Segment centres of the default 20 x 30 bevelled cell.
const QPoint kCentre[LEDSegmentCount] = {{10, 2}, {2, 8},   {17, 8}, {10, 15},
                                         {2, 22}, {17, 22}, {10, 27}};

// Checks that every cell of the row shows the glyph of its character.
void ExpectCells(const QImage& image, const QVector<int>& cellX, int top, const QString& cells)
{
    // Stops the helper before indexing if the layout has a different number of cells than the
    // expected string, so a short cellX is never read past its end.
    ASSERT_EQ(cellX.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        // The expected segments come from the character's glyph, so a space expects all seven
        // samples unlit and a minus expects only the middle one lit.
        const SegmentFlags lit = GlyphSegments(GlyphOfChar(cells.at(i)));
        // Each sample point is the cell's left edge and the row's top, plus a segment centre; the
        // tests pass 3 for the top of the digit row.
        for (int s = 0; s < LEDSegmentCount; ++s)
            EXPECT_EQ(image.pixelColor(QPoint(cellX[i], top) + kCentre[s]),
                      lit[s] ? kLime : kLimeOff)
                << "cell " << i << " segment " << s;
    }
}

// Counts full paints and digit drawings.
class CountingLED : public TLEDDisplay
{
public:
    // Counts whole-widget Paint calls; a test sets it back to zero after the first show.
    int paints = 0;
    // Counts PaintDigits calls, which redraw the digit row alone.
    int digitPaints = 0;

protected:
    void Paint(QPainter& canvas) override
    {
        ++paints;
        TLEDDisplay::Paint(canvas);
    }
    void PaintDigits(QPainter& canvas) override
    {
        ++digitPaints;
        TLEDDisplay::PaintDigits(canvas);
    }
};

// Draws separator marks onto a patterned picture both ways: copied from the kept mark
// picture and drawn as lines and ellipses.
class MarkLED : public TLEDDisplay
{
public:
    QImage Marks(bool copied, QPoint shift)
    {
        // The picture is 60 pixels wide and 20 pixels taller than a digit. Every pixel gets its
        // own gradient colour, so any pixel one drawing path touches and the other does not shows
        // up in the comparison.
        QImage image(60, DigitHeight() + 20, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 3, (x * y) & 0xFF));
        QPainter canvas(&image);
        // A shift of (1, 2) checks that the copied mark follows the painter's translation the same
        // way the drawn one does.
        canvas.translate(shift);
        canvas.setPen(Qt::red); // whatever the canvas held before
        canvas.setBrush(Qt::blue);
        // Three marks six pixels wide, at x = 3, 14 and 25 with tops 4, 5 and 6, so they never
        // overlap and each sits at a different offset.
        for (int k = 0; k < 3; ++k) {
            const int x = 3 + 11 * k;
            const int top = 4 + k;
            if (copied)
                DrawSeparator(canvas, x, x + 6, top);
            else
                DrawSeparatorMark(canvas, x, x + 6, top);
        }
        // Draws with whatever pen and brush the mark code left behind, so a difference in the
        // painter state left by the two paths also makes the images differ.
        canvas.fillRect(0, 0, 2, 2, canvas.brush()); // the canvas is left the same way
        canvas.drawLine(0, 3, 5, 3);
        return image;
    }
};

} // namespace

// Covers 4 separator styles, 3 heights, both active states and 2 shifts, which is 48 comparisons.
TEST(LEDDisplay, CopiedSeparatorMarksArePixelForPixelTheDrawnOnes)
{
    for (const TDecSeparator style : {dsPoint, dsComma, dsDoublePoint, dsMinus})
        for (const int height : {9, 16, 30})
            for (const bool active : {true, false})
                for (const QPoint shift : {QPoint(0, 0), QPoint(1, 2)}) {
                    SCOPED_TRACE(testing::Message() << "style " << int(style) << " height "
                                                    << height << " active " << active);
                    MarkLED led;
                    led.SetDecSeparator(style);
                    led.SetDigitHeight(height);
                    led.SetColorLED(0x3366CC);
                    led.SetActive(active);
                    const QImage drawn = led.Marks(false, shift);
                    // The first copied call and the second must both match the drawn marks, so a
                    // kept picture made on one call is checked when it is reused on the next.
                    EXPECT_EQ(led.Marks(true, shift), drawn);
                    EXPECT_EQ(led.Marks(true, shift), drawn); // from the kept picture
                }
}

// Checks the default size, digit count and colours, and that the unlit shade follows the lit
// colour and the contrast.
TEST(LEDDisplay, DefaultsAndUnlitShade)
{
    TLEDDisplay led;
    EXPECT_EQ(led.size(), QSize(168, 36));
    EXPECT_EQ(led.NumDigits(), 6);
    EXPECT_EQ(led.ColorLED(), 0x00FF00);
    EXPECT_EQ(led.ColorLEDOff(), 0x006600);
    EXPECT_EQ(led.DecSeparator(), dsComma);
    EXPECT_TRUE(led.Active());
    EXPECT_TRUE(led.LeadingZeros());

    led.SetColorLED(0x0000FF); // red
    // The unlit shade is derived from the new lit colour: 0xFF becomes 0x66, as with the default
    // green.
    EXPECT_EQ(led.ColorLEDOff(), 0x000066);
    led.SetLEDContrast(3);
    EXPECT_EQ(led.ColorLEDOff(), 0x0000B3); // 255 - 76
    // The contrasts 0, 10 and -4 are refused, so the contrast stays 3 and the unlit shade stays
    // 0x0000B3.
    for (qint16 bad : {qint16(0), qint16(10), qint16(-4)}) {
        led.SetLEDContrast(bad);
        EXPECT_EQ(led.LEDContrast(), 3);
        EXPECT_EQ(led.ColorLEDOff(), 0x0000B3);
    }
}

// Counts below one are refused, the fraction digits are clamped to 0..5, and the border width
// never drops below 1.
TEST(LEDDisplay, SettersKeepCountsSound)
{
    TLEDDisplay led;
    led.SetFractionDigits(2);
    for (int bad : {0, -1, -100}) {
        led.SetNumDigits(bad);
        EXPECT_EQ(led.NumDigits(), 6) << bad; // refused, old count stays
    }
    led.SetFractionDigits(9);
    EXPECT_EQ(led.FractionDigits(), 5);
    led.SetFractionDigits(-3);
    EXPECT_EQ(led.FractionDigits(), 0);
    led.SetFractionDigits(4);
    led.SetNumDigits(3);
    // With 3 cells, the 4 fraction digits are cut to 2, which leaves one cell for the integer
    // part.
    EXPECT_EQ(led.FractionDigits(), 2); // held to the cells there are now
    led.SetBorderWidth(0);
    // A border width of 0 is raised to 1.
    EXPECT_EQ(led.BorderWidth(), 1);
}

TEST(LEDDisplay, NegativeValueWithLeadingZeros)
{
    TLEDDisplay led;
    led.SetValue(-5);
    const QImage image = Render(led);
    // The arguments are 6 cells, no fraction digits and 0 for the separator position, which means
    // no separator.
    const LEDRowLayout row = NumberRowLayout(led.Metrics(), 6, 0, 0);
    // With leading zeros the minus takes the first cell and zeros fill the cells up to the digit.
    ExpectCells(image, row.cellX, 3, QStringLiteral("-00005"));
    EXPECT_EQ(led.DigitsRect(), row.digitsRect);
    EXPECT_FALSE(led.Overflow());
    // Between the cells: background.
    EXPECT_EQ(image.pixelColor(row.cellX[0] + 23, 18), kBlack);
}

TEST(LEDDisplay, NegativeValueWithoutLeadingZeros)
{
    TLEDDisplay led;
    led.SetLeadingZeros(false);
    led.SetValue(-5);
    const QImage image = Render(led);
    // Without leading zeros the number is right-aligned, with the sign directly before the digit.
    ExpectCells(image, NumberRowLayout(led.Metrics(), 6, 0, 0).cellX, 3, QStringLiteral("    -5"));
}

// The link program's read-out: four cells, one decimal, no leading zeros.
TEST(LEDDisplay, FractionDigitsAndTheirSeparator)
{
    // Uses 4 cells with 1 fraction digit and the separator after cell 3. This matches the layout
    // (4, 1, 3) used below.
    TLEDDisplay led;
    led.SetNumDigits(4);
    led.SetFractionDigits(1);
    led.SetLeadingZeros(false);
    led.SetValue(0);
    const LEDRowLayout row = NumberRowLayout(led.Metrics(), 4, 1, 3);
    QImage image = Render(led);
    // Zero still shows one integer digit and its fraction digit, so the blanks take only the first
    // two cells.
    ExpectCells(image, row.cellX, 3, QStringLiteral("  00"));
    // Comma: the dot's box starts at X = 113, bottom B = 33; its centre is lit.
    EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 33 - 6), kLime);

    led.SetValue(23.4);
    image = Render(led);
    // 23.4 fills three cells as 2, 3, 4, and the separator between the third and fourth cells
    // stands for the decimal point.
    ExpectCells(image, row.cellX, 3, QStringLiteral(" 234"));

    // A double point lights two dots at rows 13 and 23 and leaves the comma's dot at row 27 dark.
    led.SetDecSeparator(dsDoublePoint);
    image = Render(led);
    EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 3 + 10), kLime);
    EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 3 + 20), kLime);
    EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 33 - 6), kBlack);
}

TEST(LEDDisplay, OverflowShowsMinusSignsWithTheSeparatorInPlace)
{
    struct Case
    {
        double value;
        int numDigits;
        int fractionDigits;
    };
    const Case cases[] = {
        {1234567, 6, 0},
        {1000.5, 4, 1},
        {1e19, 6, 0},
        {std::numeric_limits<double>::quiet_NaN(), 6, 0},
        {-std::numeric_limits<double>::infinity(), 4, 1},
    };
    for (const Case& c : cases) {
        TLEDDisplay led;
        led.SetNumDigits(c.numDigits);
        led.SetFractionDigits(c.fractionDigits);
        led.SetValue(c.value);
        const QImage image = Render(led);
        EXPECT_TRUE(led.Overflow()) << c.value;
        // For example, 4 cells with 1 fraction digit put the separator after cell 3; 0 means no
        // separator, so the separator check below is skipped.
        const int separatorAfter = c.fractionDigits ? c.numDigits - c.fractionDigits : 0;
        const LEDRowLayout row =
            NumberRowLayout(led.Metrics(), c.numDigits, c.fractionDigits, separatorAfter);
        ExpectCells(image, row.cellX, 3, QString(c.numDigits, QLatin1Char('-')));
        if (separatorAfter) {
            EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 33 - 6), kLime) << c.value;
        }
    }
}

// While inactive, the value is still stored and reported, but the cells are blank and the
// separator is drawn in the unlit colour.
TEST(LEDDisplay, InactiveShowsBlankCellsAndAnUnlitSeparator)
{
    TLEDDisplay led;
    led.SetNumDigits(4);
    led.SetFractionDigits(1);
    int changes = 0;
    led.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &led);
        ++changes;
    };
    led.SetActive(false);
    // Turning the display inactive does not call OnChange; only the value change below does.
    EXPECT_EQ(changes, 0);
    led.SetValue(12.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(led.Value(), 12.5);
    const QImage image = Render(led);
    const LEDRowLayout row = NumberRowLayout(led.Metrics(), 4, 1, 3);
    ExpectCells(image, row.cellX, 3, QStringLiteral("    "));
    EXPECT_EQ(image.pixelColor(row.markX[0] + 2, 33 - 6), kLimeOff);
}

// Only 0→3 and 3→NaN call OnChange. Setting 0 again, 3 again or a second NaN does not, so NaN
// counts as equal to NaN here, unlike with ==.
TEST(LEDDisplay, SameValueFiresNothing)
{
    TLEDDisplay led;
    int changes = 0;
    led.OnChange = [&](QObject*) { ++changes; };
    led.SetValue(0);
    led.SetValue(3);
    led.SetValue(3);
    led.SetValue(std::numeric_limits<double>::quiet_NaN());
    led.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(changes, 2);
}

TEST(LEDDisplay, RectangularSegmentsAndRaisedBevel)
{
    TLEDDisplay led;
    led.SetSegmentStyle(ssRectangular);
    led.SetBevelStyle(bvRaised);
    led.SetValue(1);
    const QImage image = Render(led);
    // Cell 5 is the last one, where the value 1 is drawn.
    const int x = NumberRowLayout(led.Metrics(), 6, 0, 0).cellX[5];
    // The sample is one pixel right of the listed centre, because the rectangular style places its
    // segments differently from the bevelled cell.
    EXPECT_EQ(image.pixelColor(x + 18, 3 + 8), kLime);    // upper right
    EXPECT_EQ(image.pixelColor(x + 10, 3 + 1), kLimeOff); // top
    // Raised: highlight on top, shadow at the bottom.
    EXPECT_EQ(image.pixelColor(50, 0), QColor(255, 255, 255));
    // Row 35 is the last row of the default 36-pixel height.
    EXPECT_EQ(image.pixelColor(50, 35), QColor(128, 128, 128));
}

// Two border pixels each side: rows 0–1 are shadow grey, rows 34–35 light grey, and row 2 is
// already the black background.
TEST(LEDDisplay, LoweredBevelOfTwoPixels)
{
    TLEDDisplay led;
    led.SetBorderWidth(2);
    led.SetBevelContrast(bcLow);
    const QImage image = Render(led);
    for (int y : {0, 1})
        EXPECT_EQ(image.pixelColor(50, y), QColor(128, 128, 128)) << y;
    for (int y : {34, 35})
        EXPECT_EQ(image.pixelColor(50, y), QColor(192, 192, 192)) << y;
    EXPECT_EQ(image.pixelColor(50, 2), kBlack);
}

// The display is a child of a shown form, so its paints run through the event loop; the counters
// are reset only after the first show settles.
TEST(LEDDisplay, ValueChangeRedrawsOnlyTheDigitRow)
{
    QWidget form;
    form.resize(300, 100);
    auto* led = new CountingLED;
    led->setParent(&form);
    form.show();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return led->paints > 0; }));
    displaytest::Wait(50); // any paints that follow the first show's
    led->paints = led->digitPaints = 0;

    led->SetValue(42); // scheduled: the digits are drawn with the events, without the frame
    // SetValue draws nothing by itself; the digit row is painted once the events run.
    EXPECT_EQ(led->digitPaints, 0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return led->digitPaints > 0; }));
    EXPECT_EQ(led->digitPaints, 1);
    // The value change redraws only the digit row and never calls Paint for the whole widget.
    EXPECT_EQ(led->paints, 0);

    led->SetDigitWidth(18); // invalidates: nothing until the events run, then a full paint
    EXPECT_EQ(led->paints, 0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return led->paints > 0; }));
    displaytest::Wait(50); // no second paint follows
    // The digit width change leads to exactly one full paint, even after waiting another 50 ms.
    EXPECT_EQ(led->paints, 1);
}

// The form under a read-out is painted again only where the read-out leaves it showing.
TEST(LEDDisplay, AValueChangePaintsTheFormBehindOnlyARoundReadOut)
{
    // Each case gives the border form, the background colour number and whether the form behind
    // must be painted again.
    struct Case
    {
        TBorderForm form;
        int background;
        bool formPainted;
    };
    // An opaque black rectangle hides the form, so no form paint is expected. Rounded corners and
    // the clNone background leave parts of the form showing, so a form paint is expected.
    for (const Case& c : {Case{bfRectangle, 0x000000, false}, Case{bfRoundRect, 0x000000, true},
                          Case{bfRectangle, int(utils::clNone), true}}) {
        SCOPED_TRACE(testing::Message() << int(c.form) << " " << c.background);
        QWidget form;
        form.resize(300, 100);
        testing_support::PaintCounter formPaints;
        // PaintCounter is installed as an event filter on the form, so paints of the form itself
        // are counted.
        form.installEventFilter(&formPaints);
        auto* led = new CountingLED;
        led->setParent(&form);
        led->SetBorderForm(c.form);
        led->SetColorBackGround(c.background);
        form.show();
        ASSERT_TRUE(testing_support::WaitUntil([&] { return led->paints > 0; }));
        displaytest::Wait(50);
        // Counting starts only after the first show, so only paints that follow SetValue(42) are
        // measured.
        formPaints.paints = 0;
        led->digitPaints = 0;

        led->SetValue(42);
        ASSERT_TRUE(testing_support::WaitUntil([&] { return led->digitPaints > 0; }));
        displaytest::Wait(50);
        EXPECT_EQ(formPaints.paints > 0, c.formPainted);
    }
}

// Copies geometry, properties, value and the OnChange handler; the rendered images must match
// pixel for pixel.
TEST(LEDDisplay, AssignToMakesAnIdenticalReadOut)
{
    TLEDDisplay source;
    source.SetNumDigits(5);
    source.SetFractionDigits(2);
    source.SetColorLED(0x00FFFF);
    source.SetDecSeparator(dsPoint);
    source.SetValue(-3.25);
    source.setGeometry(10, 20, 150, 40);
    // The handler is set after the source's SetValue, so the counter only sees changes made later.
    int changes = 0;
    source.OnChange = [&](QObject*) { ++changes; };

    TLEDDisplay copy;
    source.AssignTo(copy);
    EXPECT_EQ(copy.geometry(), source.geometry());
    EXPECT_EQ(copy.NumDigits(), 5);
    EXPECT_EQ(copy.FractionDigits(), 2);
    EXPECT_EQ(copy.ColorLEDOff(), source.ColorLEDOff());
    EXPECT_EQ(copy.Value(), -3.25);
    EXPECT_EQ(Render(copy), Render(source));
    copy.SetValue(1);
    // The copy's SetValue(1) calls the handler it received from the source, which counts 1.
    EXPECT_EQ(changes, 1); // the handler came along
}

// The rounded border's rings fill their corners without gaps: from each edge inwards a
// row or column of a corner meets the outside, the first colour, the second colour and
// the background in that order, never going back.
TEST(LEDDisplay, RoundedBorderHasNoGapsAtItsCorners)
{
    const QColor highlight(255, 255, 255);
    const QColor shadow(128, 128, 128);
    const QColor frame(0, 0, 0);
    struct Case
    {
        TBevelCut bevel;
        TFormBorderStyle border;
        int width;
        QColor first;
        QColor second;
    };
    // Raised swaps which bevel colour comes first. With no bevel both colours are the frame black,
    // so rank 2 never occurs.
    const Case cases[] = {
        {bvLowered, bsSingle, 4, highlight, shadow},
        {bvRaised, bsSingle, 3, shadow, highlight},
        {bvLowered, bsSingle, 6, highlight, shadow},
        {bvNone, bsSingle, 3, frame, frame},
    };
    for (const Case& c : cases) {
        TLEDDisplay led;
        led.SetBorderForm(bfRoundRect);
        led.SetBevelContrast(bcHigh);
        led.SetBevelStyle(c.bevel);
        led.SetBorderStyle(c.border);
        led.SetBorderWidth(c.width);
        led.SetColorBackGround(0x004000);
        const QImage image = Render(led);
        // Outside the frame the widget's own background shows.
        const QColor outside = led.palette().color(QPalette::Window);
        // Ranks are 0 for the widget's own background outside the frame, 1 for the first colour, 2
        // for the second, and 3 for anything else, such as the 0x004000 fill.
        const auto rank = [&](int x, int y) {
            const QColor color = image.pixelColor(x, y);
            if (color == outside)
                return 0;
            if (color == c.first)
                return 1;
            return color == c.second ? 2 : 3;
        };
        const int w = image.width();
        const int h = image.height();
        // Corner bit 0 mirrors x to the right edge and bit 1 mirrors y to the bottom edge, so
        // corners 0–3 are top-left, top-right, bottom-left and bottom-right.
        for (int corner = 0; corner < 4; ++corner) {
            // Steps 0..11 from the corner, mirrored for the right and bottom corners.
            const auto at = [&](int along, int across, bool rows) {
                int x = rows ? along : across;
                int y = rows ? across : along;
                if (corner & 1)
                    x = w - 1 - x;
                if (corner & 2)
                    y = h - 1 - y;
                return rank(x, y);
            };
            // Each corner is walked along both its rows and its columns, 12 steps in each of 12
            // lines.
            for (bool rows : {true, false}) {
                for (int across = 0; across < 12; ++across) {
                    int last = 0;
                    for (int along = 0; along < 12; ++along) {
                        const int r = at(along, across, rows);
                        // The rank must never fall. Outside, highlight, shadow, fill gives 0, 1,
                        // 2, 3 and passes, but a ring, then outside again, gives 1 then 0 and
                        // fails. As an ASSERT in a TEST, the first failure ends the whole test.
                        ASSERT_GE(r, last)
                            << "bevel " << c.bevel << " width " << c.width << " corner " << corner
                            << (rows ? " row " : " column ") << across << " step " << along;
                        last = r;
                    }
                }
            }
        }
    }
}
