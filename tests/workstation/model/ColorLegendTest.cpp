// The colour legend: lookup, its files and the editor's boundary rule.

#include "workstation/model/ColorLegend.h"
#include "support/FileBytes.h"
#include "utils/DialogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// The default bounds with colour 0x100 + band number, so each band is recognisable.
TColorLegend NumberedLegend()
{
    TColorLegend legend;
    SetDefaultLegendBounds(legend);
    // Band i gets colour 0x100 + i, so band 15 reads 0x10F and every colour a lookup returns names
    // its band directly; the bounds are those SetDefaultLegendBounds gives.
    for (int i = 0; i < kColorBandCount; ++i)
        legend.Bands[i].Color = 0x100u + uint32_t(i);
    return legend;
}

// Each test gets a fresh temporary folder in which neither legend file exists yet, and the
// messages a load gives are collected in messages, so a test can require silence or exactly one
// message.
class LegendFiles : public ::testing::Test
{
protected:
    QString dat() const { return dir.filePath(QStringLiteral("ColorLegend.dat")); }
    QString def() const { return dir.filePath(QStringLiteral("ColorLegend.def")); }

    QTemporaryDir dir;
    ScopedDialogMode mode{utils::MessageDialogMode::NonInteractive};
    CapturedSink messages;
};

} // namespace

// Traced through the cases: a value that rounds to -128 gives no data (-127.6 and -128.4), while
// -127.4 already lands in band 0. Everything below -5 is band 0, so -40 and -5.01 give 0x100 while
// -5.0 starts band 1. 5.0 starts band 3, from 65 up (even 120) it is band 15, and NaN gives no
// data.
TEST(ColorLegendLookup, BandEdgesAndNoData)
{
    const TColorLegend legend = NumberedLegend();
    struct Case
    {
        double t;
        uint32_t color;
    } cases[] = {
        {-128.0, kNoDataColor}, {-127.6, kNoDataColor},
        {-128.4, kNoDataColor}, {-127.4, 0x100},
        {-40.0, 0x100},         {-5.01, 0x100},
        {-5.0, 0x101},          {4.9, 0x102},
        {5.0, 0x103},           {64.99, 0x10E},
        {65.0, 0x10F},          {80.0, 0x10F},
        {120.0, 0x10F},         {std::nan(""), kNoDataColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemperatureColor(legend, c.t), c.color) << "t = " << c.t;
    EXPECT_EQ(kNoDataColor, 0xC0C0C1u);
}

// The one-argument lookup reads the global ColorLegend: with numbered default bounds 12.0 falls in
// band 4, colour 0x104. The global is put back afterwards because every other test in the process
// shares it.
TEST(ColorLegendLookup, GlobalLegendIsUsed)
{
    const TColorLegend saved = ColorLegend;
    ColorLegend = NumberedLegend();
    EXPECT_EQ(TemperatureColor(12.0), 0x104u);
    ColorLegend = saved;
}

// The encoding is 128 bytes with 8 per band, band 0 at offset 0 and band 15 at offset 120.
// Decoding gives the legend back, and a buffer one byte short or one byte long decodes to nothing.
TEST(ColorLegendBytes, LayoutIsLittleEndianBandByBand)
{
    TColorLegend legend;
    legend.Bands[0] = {-30, -5, 0x00112233};
    legend.Bands[15] = {65, 80, 0x000000FF};
    const QByteArray bytes = EncodeColorLegend(legend);
    ASSERT_EQ(bytes.size(), 128);
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("e2fffbff33221100"));
    EXPECT_EQ(bytes.mid(120, 8), QByteArray::fromHex("41005000ff000000"));
    EXPECT_EQ(DecodeColorLegend(bytes), legend);
    EXPECT_FALSE(DecodeColorLegend(bytes.left(127)));
    EXPECT_FALSE(DecodeColorLegend(bytes + '\0'));
}

// First start with no user file and an installation file whose band 3 colour differs. The load
// returns false and takes the installation colours with default bounds. It writes them as the new
// user file, leaves the installation file as it was and gives no message.
TEST_F(LegendFiles, FirstStartBuildsDefaultBoundsWithInstalledColoursAndMakesTheFile)
{
    TColorLegend installed = NumberedLegend();
    installed.Bands[3].Color = 0xABCDEF;
    testsupport::WriteFileBytes(def(), EncodeColorLegend(installed));

    TColorLegend legend;
    EXPECT_FALSE(LoadColorLegend(legend, dat(), def()));
    TColorLegend expected = installed;
    SetDefaultLegendBounds(expected);
    EXPECT_EQ(legend, expected);
    EXPECT_EQ(legend.Bands[0], (TColorBand{-10, -5, 0x100}));
    EXPECT_EQ(legend.Bands[15], (TColorBand{65, 80, 0x10F}));
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(expected))
        << "made at the first start";
    EXPECT_EQ(testsupport::ReadFileBytes(def()), EncodeColorLegend(installed));
    EXPECT_TRUE(messages.texts.isEmpty());

    // The next start reads the file and lowers band 0 to -30 in memory only.
    TColorLegend next;
    ASSERT_TRUE(LoadColorLegend(next, dat(), def()));
    EXPECT_EQ(next.Bands[0].Lower, -30);
    EXPECT_EQ(next.Bands[0].Upper, -5);
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(expected));
}

// With neither file present the legend keeps its own colours and gets default bounds, so band 2
// becomes 0...5. It is written as the user file, and no installation file is made.
TEST_F(LegendFiles, MissingInstallationLegendKeepsColoursSilently)
{
    TColorLegend legend = NumberedLegend();
    legend.Bands[2].Color = 0x123456;
    EXPECT_FALSE(LoadColorLegend(legend, dat(), def()));
    EXPECT_EQ(legend.Bands[2], (TColorBand{0, 5, 0x123456}));
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(legend));
    EXPECT_FALSE(QFile::exists(def()));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The installation path is passed as the user path as well. The load finds nothing, resets band 0
// from -30 to the default bound, keeps the colours and writes the installation file, while the
// user file stays absent.
TEST_F(LegendFiles, DefaultButtonWithoutInstallationFileMakesIt)
{
    TColorLegend legend = NumberedLegend();
    legend.Bands[0].Lower = -30;
    EXPECT_FALSE(LoadColorLegend(legend, def(), def()));
    EXPECT_EQ(legend, NumberedLegend()); // default bounds, colours kept
    EXPECT_EQ(testsupport::ReadFileBytes(def()), EncodeColorLegend(legend));
    EXPECT_FALSE(QFile::exists(dat()));
}

TEST_F(LegendFiles, AShortLongOrImplausibleLegendIsReadAsItStandsAndKept)
{
    TColorLegend garbled = NumberedLegend();
    garbled.Bands[5].Lower = 40; // no longer the Upper of band 4
    garbled.Bands[6].Color = 0xFF000000u;
    const QByteArray file = EncodeColorLegend(NumberedLegend());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QByteArray taken; // the legend's bytes after the load, before band 0 goes to -30
    };
    // The legend's bytes before the load: the short case keeps bytes 100 to 127 from it and the
    // empty case keeps all of it.
    const QByteArray before = EncodeColorLegend(InstallationColorLegend());
    const Case cases[] = {
        {"short: only the bytes present", file.left(100), file.left(100) + before.mid(100)},
        {"long: its first 128 bytes", file + "xx", file},
        {"empty: nothing replaced", QByteArray(), before},
        {"implausible: used as it stands", EncodeColorLegend(garbled), EncodeColorLegend(garbled)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFileBytes(dat(), c.bytes);
        messages.texts.clear();
        TColorLegend legend = InstallationColorLegend();
        EXPECT_TRUE(LoadColorLegend(legend, dat(), def()));
        // Every case loads successfully, so the expected legend is the taken bytes plus the -30
        // lowering of band 0 that a successful load applies.
        TColorLegend expected = *DecodeColorLegend(c.taken);
        expected.Bands[0].Lower = -30;
        EXPECT_EQ(legend, expected);
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_EQ(testsupport::ReadFileBytes(dat()), c.bytes)
            << "the user's file is never replaced by a load";
        EXPECT_FALSE(QFile::exists(def()));
    }
}

// A folder named like the user file makes that file unreadable. The load returns false, falls back
// to the installation legend, gives exactly one message naming the file and leaves the folder in
// place.
TEST_F(LegendFiles, AnUnreadableLegendGivesTheDefaultAndIsLeftAlone)
{
    testsupport::WriteFileBytes(def(), EncodeColorLegend(NumberedLegend()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("ColorLegend.dat"));
    TColorLegend legend;
    EXPECT_FALSE(LoadColorLegend(legend, dat(), def()));
    EXPECT_EQ(legend, NumberedLegend());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("ColorLegend.dat")));
    EXPECT_TRUE(QFileInfo(dat()).isDir());
}

// A save creates a missing file, and over a 200-byte file it leaves exactly the 128 encoded bytes.
// The load afterwards matches because band 0 already holds the -30 a load applies. Saving into a
// folder that does not exist returns false.
TEST_F(LegendFiles, SaveWritesTheWholeLegendMakingTheFileWhenMissing)
{
    ASSERT_TRUE(SaveColorLegend(NumberedLegend(), dat()));
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(NumberedLegend()));

    testsupport::WriteFileBytes(dat(), QByteArray(200, '\x7f'));
    TColorLegend legend = NumberedLegend();
    legend.Bands[0].Lower = -30;
    ASSERT_TRUE(SaveColorLegend(legend, dat()));
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(legend));

    TColorLegend back;
    ASSERT_TRUE(LoadColorLegend(back, dat(), def()));
    EXPECT_EQ(back, legend);
    EXPECT_FALSE(SaveColorLegend(legend, dir.filePath("missing/ColorLegend.dat")));
}

TEST(ColorLegendEdit, BoundaryRule)
{
    struct Case
    {
        int boundary;
        double value;
        int expected; // the boundary in force afterwards
    } cases[] = {
        {3, 8.0, 8},   {3, 8.7, 8},  {3, 10.0, 5}, {3, 0.0, 5},  {3, 0.5, 5},    {3, 9.99, 9},
        {1, -9.0, -9}, {1, -10, -5}, {15, 79, 79}, {15, 80, 65}, {15, 60.5, 65}, {15, 61, 61},
    };
    for (const Case& c : cases) {
        TColorLegend legend = NumberedLegend();
        EXPECT_EQ(ApplyLegendBoundary(legend, c.boundary, c.value), c.expected)
            << c.boundary << " " << c.value;
        EXPECT_EQ(legend.Bands[c.boundary - 1].Upper, c.expected);
        EXPECT_EQ(legend.Bands[c.boundary].Lower, c.expected);
        EXPECT_TRUE(IsPlausibleColorLegend(legend));
    }
    TColorLegend legend = NumberedLegend();
    ApplyLegendBoundary(legend, 3, 8);
    EXPECT_EQ(legend.Bands[2], (TColorBand{0, 8, 0x102}));
    EXPECT_EQ(legend.Bands[3], (TColorBand{8, 10, 0x103}));
}

// The text is lower...upper °C; the colour plays no part.
TEST(ColorLegendText, BandText)
{
    EXPECT_EQ(ColorBandText({-5, 0, 0}), QStringLiteral("-5...0 °C"));
    EXPECT_EQ(ColorBandText({-10, -5, 0}), QStringLiteral("-10...-5 °C"));
}
