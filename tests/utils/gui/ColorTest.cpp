/*
 * Tests the numeric colour form and its conversion to and from QColor. The form keeps red in the
 * low byte, green in the next and blue in the third. A high byte of 0x80 or 0xFF marks a system
 * colour, an index resolved through the application palette, and an unknown index gives black;
 * other high bytes are dropped. ColorAdjust shades a resolved colour by a percentage and clamps
 * each channel, carrying some overflow into other channels.
 */
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace utils;

namespace {
// Packs channels in the numeric colour order, red lowest, to build the ColorAdjust cases.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}
} // namespace

TEST(ColorNumberTest, ChannelsAreLowByteRed)
{
    EXPECT_EQ(ColorFromNumber(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromNumber(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromNumber(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(ColorToNumber(QColor(0x56, 0x34, 0x12)), 0x123456u);
    EXPECT_EQ(ColorToNumber(QColor(0x56, 0x34, 0x12, 128)), 0x123456u) << "alpha dropped";
    EXPECT_EQ(ColorToNumber(QColor()), 0u);
    EXPECT_EQ(ColorToNumber(ColorFromNumber(clNone)), clNone);
}

TEST(ColorNumberTest, SystemColoursComeFromThePalette)
{
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ColorFromNumber(clBtnFace), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ColorFromNumber(0xFF00000F), palette.color(QPalette::Active, QPalette::Button))
        << "later library versions mark system colours with 0xFF";
    EXPECT_EQ(ColorFromNumber(clWindow), palette.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(ColorFromNumber(clInfoBk), palette.color(QPalette::Active, QPalette::ToolTipBase));
    EXPECT_EQ(ColorFromNumber(0x800000FE), QColor(Qt::black)) << "unknown index";
    EXPECT_EQ(ResolveColorNumber(clBtnFace),
              ColorToNumber(palette.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(ResolveColorNumber(0x02123456), 0x123456u) << "other high bytes are ignored";
}

TEST(ColorAdjustTest, ShadesByPercentage)
{
    struct Case
    {
        uint32_t color;
        int percent;
        uint32_t expected;
        const char* what;
    };
    // Each channel changes by its value times percent / 100, truncated. 128 at -50 loses 64, and
    // 255 at 20 would gain 51, which is the excess above 255 added to green and blue.
    const Case cases[] = {
        {Rgb(255, 0, 0), 20, Rgb(255, 51, 51), "red's excess goes into green and blue"},
        {Rgb(128, 128, 128), -50, Rgb(64, 64, 64), "darkening scales down"},
        {Rgb(255, 255, 255), 10, Rgb(255, 255, 255), "white stays white"},
        {Rgb(100, 50, 10), 0, Rgb(100, 50, 10), "no change"},
        {Rgb(99, 99, 99), -1, Rgb(99, 99, 99), "products truncate toward zero"},
        {Rgb(200, 100, 50), -150, Rgb(0, 0, 0), "clamped at 0"},
        {0xAB000000 | Rgb(10, 20, 30), 0, Rgb(10, 20, 30), "high byte dropped"},
        // G 0 + 0 + 0, B 250 + 25 = 275: B's excess 20 goes to red while G did not overflow.
        {Rgb(0, 0, 250), 10, Rgb(20, 0, 255), "blue's excess goes to red"},
        // R 110, G 240+24=264 (excess 9 to red and to blue), B 240+24+9=273: not carried.
        {Rgb(100, 240, 240), 10, Rgb(119, 255, 255), "only green's excess when both overflow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorAdjust(c.color, c.percent), c.expected) << c.what;
}

// A system colour's index is no colour; shading it must shade the colour shown.
TEST(ColorAdjustTest, SystemColourIsResolvedFirst)
{
    const uint32_t face = ResolveColorNumber(clBtnFace);
    for (int percent : {-40, 0, 25})
        EXPECT_EQ(ColorAdjust(clBtnFace, percent), ColorAdjust(face, percent)) << percent;
    // The result must not be the bare index bits 0x00000F.
    EXPECT_NE(ColorAdjust(clBtnFace, 0), 0x00000Fu);
}
