/*
 * Drives a thermometer read-out from a data bus holding two temperature inputs and checks, through
 * rendered images, four things: the value it shows, whether its digits are lit, the colour it
 * gives a legend shape, and the orange no-data text. The fixture writes raw words and then either
 * refreshes the bus or changes the parameter index before reading the display. A value of -128
 * stands for no reading throughout.
 */
#include "workstation/ui/ThermoLEDDisplay.h"
#include "components/scada/BusParameters.h"
#include "components/scada/DataBus.h"
#include "support/SensorInput.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/model/ColorLegend.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace ws;

namespace {

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Magenta marks pixels the widget leaves unpainted; its blue of 255 keeps it out of
    // CountOrangePixels.
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// Pixels of the orange "Нет данных" text: the read-out itself is black and green only
// (text edges are smoothed, so any clearly reddish pixel counts).
int CountOrangePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 80 && c.blue() < 40;
        }
    return n;
}

// The colour the shape shows in its middle.
uint32_t ShownColor(TShape& shape)
{
    const QImage image = Render(shape);
    // Converted to a number so it compares directly with legend colours and kNoDataColor.
    return utils::ColorToNumber(image.pixelColor(image.width() / 2, image.height() / 2));
}

// The default bounds ({-10,-5}, {-5,0}, {0,5} ... {65,80}) with a colour of its own per
// band.
TColorLegend TestLegend()
{
    TColorLegend legend;
    SetDefaultLegendBounds(legend);
    for (int i = 0; i < kColorBandCount; ++i)
        legend.Bands[size_t(i)].Color = 0x100000u * uint32_t(i) + 0x0000F0u - uint32_t(i);
    return legend;
}

// Two temperature inputs over words of 1/256 degree: input 0 without limits, input 1 a
// sensor valid from -55 to 125.
class ThermoLEDDisplayTest : public testing::Test
{
protected:
    ThermoLEDDisplayTest()
    {
        for (int i = 0; i < 2; ++i)
            testsupport::AddSensorInput(bus, words, i, i == 1);
        bus.SetMakeHistorys(false);
        display.resize(120, 45);
        display.SetLegendShape(&shape);
        // The lambda reads the fixture's legend at call time, so colours come from TestLegend
        // rather than the program's global legend.
        display.SetTemperatureColorFunc([this](double t) { return TemperatureColor(legend, t); });
        display.SetDataBus(&bus);
        shape.resize(36, 31);
    }

    // Truncates toward zero: 21.5 becomes 5504, and -128 becomes -32768, the lowest word.
    void setDegrees(int index, double degrees) { words[size_t(index)] = qint16(degrees * 256); }

    uint32_t bandColor(int band) const { return legend.Bands[size_t(band)].Color; }

    std::array<qint16, 4> words{};
    scada::TDataBus bus;
    TColorLegend legend = TestLegend();
    TShape shape;
    // Members are destroyed in reverse order, so the display goes before the shape and bus it
    // points to.
    TThermoLEDDisplay display;
};

TEST_F(ThermoLEDDisplayTest, ColoursItsShapeFromTheLegendAtBandEdgesAndGreyWithoutData)
{
    struct Case
    {
        double degrees;
        int band; // -1: no data
    };
    // 4.9/5.0 and 79.9/80.0 sit on either side of band edges, and -128.0 after 0.0 checks that a
    // valid reading can fall back to no data.
    const Case cases[] = {
        {4.9, 2},    {5.0, 3},     {-5.0, 1},    {-40.0, 0}, {79.9, 15},   {80.0, 15}, {120.0, 15},
        {-127.4, 0}, {-127.6, -1}, {-128.0, -1}, {0.0, 2},   {-128.0, -1}, {21.5, 6},
    };
    for (const Case& c : cases) {
        setDegrees(0, c.degrees);
        bus.Refresh(false);
        const bool noData = c.band < 0;
        EXPECT_EQ(ShownColor(shape), noData ? kNoDataColor : bandColor(c.band)) << c.degrees;
        EXPECT_EQ(display.Active(), !noData) << c.degrees;
        EXPECT_EQ(CountOrangePixels(Render(display)) > 0, noData) << c.degrees;
    }
}

TEST_F(ThermoLEDDisplayTest, FollowsASensorInAndOutOfItsRange)
{
    display.SetParameterIndex(1);
    struct Step
    {
        double degrees;
        double shown;
    };
    // 126 and -56 lie just outside the sensor's -55 to 125 range, and -54, just inside it, brings
    // the reading back.
    const Step steps[] = {
        {12.5, 12.5}, {126.0, -128.0}, {-56.0, -128.0}, {-54.0, -54.0}, {33.25, 33.25}};
    for (const Step& s : steps) {
        setDegrees(1, s.degrees);
        bus.Refresh(false);
        EXPECT_EQ(display.Value(), s.shown) << s.degrees;
        EXPECT_EQ(display.Active(), s.shown != -128.0) << s.degrees;
        EXPECT_EQ(ShownColor(shape),
                  s.shown == -128.0 ? kNoDataColor : TemperatureColor(legend, s.shown));
    }
}

TEST_F(ThermoLEDDisplayTest, IndexMinusOneShowsNoDataAndAnInputLightsTheDigitsAgain)
{
    setDegrees(0, 17.0);
    bus.Refresh(false);
    ASSERT_TRUE(display.Active());

    display.SetParameterIndex(-1);
    EXPECT_EQ(display.Value(), -128.0);
    EXPECT_FALSE(display.Active());
    EXPECT_EQ(ShownColor(shape), kNoDataColor);
    EXPECT_GT(CountOrangePixels(Render(display)), 0);
    bus.Refresh(false); // an update leaves a read-out without input alone
    EXPECT_EQ(display.Value(), -128.0);

    display.SetParameterIndex(0);
    EXPECT_EQ(display.Value(), 17.0);
    EXPECT_TRUE(display.Active());
    // 17 falls in the band from 15 to 20, band 5.
    EXPECT_EQ(ShownColor(shape), bandColor(5));
    EXPECT_EQ(CountOrangePixels(Render(display)), 0);
}

TEST_F(ThermoLEDDisplayTest, TheSameIndexAgainDoesNotReadTheInput)
{
    setDegrees(0, 10.0);
    // No Refresh runs in this test, so each value shown comes from switching the index away and
    // back.
    display.SetParameterIndex(1);
    display.SetParameterIndex(0);
    EXPECT_EQ(display.Value(), 10.0);
    setDegrees(0, 30.0);
    // The index is already 0, so the 30 just written is not read.
    display.SetParameterIndex(0);
    EXPECT_EQ(display.Value(), 10.0);
    display.SetParameterIndex(1);
    display.SetParameterIndex(0);
    EXPECT_EQ(display.Value(), 30.0);
}

// A new input that holds the value already shown still brings the digits back.
TEST_F(ThermoLEDDisplayTest, AnInputWithTheShownValueLightsTheDigits)
{
    display.SetParameterIndex(-1);
    display.SetValue(20.0); // the program may set a value; without input it stays dark
    EXPECT_FALSE(display.Active());
    setDegrees(0, 20.0);
    display.SetParameterIndex(0);
    EXPECT_TRUE(display.Active());
    // 20 is the lower edge of band 6, from 20 to 25.
    EXPECT_EQ(ShownColor(shape), bandColor(6));
}

TEST(ThermoLEDDisplayAlone, WithoutABusEveryIndexIsNoData)
{
    TThermoLEDDisplay display;
    EXPECT_TRUE(display.CanvasFont().bold());
    // No bus is set, so the index leaves the value at -128.
    display.SetParameterIndex(3);
    EXPECT_EQ(display.Value(), -128.0);
    EXPECT_FALSE(display.Active());
}

TEST(ThermoLEDDisplayAlone, AHiddenReadOutWritesNoText)
{
    TThermoLEDDisplay display;
    display.SetParameterIndex(-1);
    display.hide();
    EXPECT_EQ(CountOrangePixels(Render(display)), 0);
    display.show();
    EXPECT_GT(CountOrangePixels(Render(display)), 0);
}

TEST(ThermoLEDDisplayAlone, ForgetsAShapeThatIsDeleted)
{
    TThermoLEDDisplay display;
    auto shape = std::make_unique<TShape>();
    display.SetLegendShape(shape.get());
    shape.reset();
    EXPECT_EQ(display.LegendShape(), nullptr);
    display.SetValue(12); // no shape to colour, nothing dangling
}

TEST(ThermoLEDDisplayAlone, ColoursWithTheProgramsLegendByDefault)
{
    // The global legend is restored at the end; EXPECT_EQ does not abort, so the restore runs even
    // when the check fails.
    const TColorLegend saved = ColorLegend;
    ColorLegend = TestLegend();
    TThermoLEDDisplay display;
    TShape shape;
    display.SetLegendShape(&shape);
    display.SetValue(62.0);
    // 62 lies in band 14, from 60 to 65.
    EXPECT_EQ(shape.BrushColor(), ColorLegend.Bands[14].Color);
    ColorLegend = saved;
}

} // namespace
