/*
 * Tests the LED time display: its defaults, its one-second timer while it shows the current time,
 * and its rendered clock and date rows. LEDClockTest installs a ManualClock as the default clock
 * in SetUp and removes it in TearDown, so the time read is fixed and only moves when a test
 * advances it. ExpectCells lays out the time row for the display's own metrics and checks every
 * segment pixel against the glyph of each expected cell character.
 */
#include "DisplayTestSupport.h"

#include "components/display/LEDTimeDisplay.h"
#include "platform/DateTime.h"
#include "support/EventWait.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace display;
using displaytest::Render;

namespace {

const QColor kLime(0, 255, 0);
const QColor kLimeOff(0, 102, 0);
// One point inside each segment of a 20 x 30 cell, in segment order. Each is offset by the cell's
// x and the row top at y 3.
const QPoint kCentre[LEDSegmentCount] = {{10, 2}, {2, 8},   {17, 8}, {10, 15},
                                         {2, 22}, {17, 22}, {10, 27}};

void ExpectCells(const QImage& image, const LEDRowLayout& row, const QString& cells)
{
    // Asserted first, so the loop never indexes cellX beyond its size.
    ASSERT_EQ(row.cellX.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        const SegmentFlags lit = GlyphSegments(GlyphOfChar(cells.at(i)));
        for (int s = 0; s < LEDSegmentCount; ++s)
            EXPECT_EQ(image.pixelColor(QPoint(row.cellX[i], 3) + kCentre[s]),
                      lit[s] ? kLime : kLimeOff)
                << "cell " << i << " segment " << s;
    }
}

// Installs a manual clock as the default one for the life of a test.
class LEDClockTest : public ::testing::Test
{
protected:
    platform::ManualClock clock{platform::EncodeDate(2024, 3, 7) +
                                platform::EncodeTime(9, 5, 3, 0)};
    void SetUp() override { platform::SetDefaultClock(&clock); }
    // Clearing the default clock matters because the fixture's clock member is destroyed with the
    // fixture, and later tests must not read it.
    void TearDown() override { platform::SetDefaultClock(nullptr); }
};

} // namespace

TEST(LEDTimeDisplay, StartsAsASixCellClockWithColons)
{
    TLEDTimeDisplay led;
    // A new display uses colon separators and six cells, and does not follow the clock. Its timer
    // is idle but already set to 1000 ms.
    EXPECT_EQ(led.DecSeparator(), dsDoublePoint);
    EXPECT_EQ(led.NumDigits(), 6);
    EXPECT_FALSE(led.ShowCurrentTime());
    EXPECT_FALSE(led.Timer()->isActive());
    EXPECT_EQ(led.Timer()->interval(), 1000);
}

TEST_F(LEDClockTest, TickShowsTheCurrentTime)
{
    TLEDTimeDisplay led;
    int changes = 0;
    led.OnChange = [&](QObject*) { ++changes; };
    led.SetShowCurrentTime(true);
    EXPECT_TRUE(led.Timer()->isActive());
    // Calling the tick directly reads the manual clock into ClockReading and Value, and announces
    // exactly one change.
    led.OnTimerTick();
    EXPECT_EQ(led.ClockReading(), clock.now());
    EXPECT_EQ(led.Value(), clock.now());
    EXPECT_EQ(changes, 1);

    const QImage image = Render(led);
    const LEDRowLayout row = TimeRowLayout(led.Metrics(), 6);
    ExpectCells(image, row, QStringLiteral("090503"));
    // Colons after the hours and the minutes, at a third and two thirds of the cell.
    for (int mark : row.markX) {
        // 4 pixels into each mark, the upper and lower dots must be lit.
        EXPECT_EQ(image.pixelColor(mark + 4, 3 + 10), kLime);
        EXPECT_EQ(image.pixelColor(mark + 4, 3 + 20), kLime);
    }
    led.SetShowCurrentTime(false);
    // Turning the clock off stops the timer again.
    EXPECT_FALSE(led.Timer()->isActive());
}

TEST_F(LEDClockTest, TimerFollowsTheClock)
{
    TLEDTimeDisplay led;
    led.SetShowCurrentTime(true);
    // After the clock moves one minute, WaitUntil runs the event loop until the display's real
    // timer fires and picks up the new reading.
    clock.advanceMs(60 * 1000);
    // The next tick of the display's one-second timer takes the clock's new time.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return led.Value() == clock.now(); }));
    EXPECT_EQ(led.Value(), clock.now());
}

TEST_F(LEDClockTest, DateWithFourDigitYear)
{
    TLEDTimeDisplay led;
    led.SetNumDigits(8);
    led.SetTimePart(tpDate);
    led.SetValue(clock.now());
    const QImage image = Render(led);
    const LEDRowLayout row = TimeRowLayout(led.Metrics(), 8);
    // Eight date cells get two marks. The test checks the upper dot of the second one.
    ExpectCells(image, row, QStringLiteral("07032024"));
    ASSERT_EQ(row.markX.size(), 2);
    EXPECT_EQ(image.pixelColor(row.markX[1] + 4, 3 + 10), kLime);
}

TEST_F(LEDClockTest, FourCellsShowHoursAndMinutes)
{
    TLEDTimeDisplay led;
    led.SetNumDigits(4);
    led.SetValue(clock.now());
    const QImage image = Render(led);
    const LEDRowLayout row = TimeRowLayout(led.Metrics(), 4);
    // Four cells show hours and minutes, so there is only one mark, between them.
    ExpectCells(image, row, QStringLiteral("0905"));
    ASSERT_EQ(row.markX.size(), 1);
}
