// Offscreen probes of the main form's look: the read-out strip, the trend's axes, the
// frame tabs and the caption.
#include "components/display/Axis.h"
#include "components/scada/ui/AnalogTrend.h"
#include "support/WidgetProbes.h"
#include "utils/gui/FontMap.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/FrameTabs.h"
#include "workstation/ui/LEDClock.h"
#include "workstation/ui/LEDStripPanel.h"
#include "workstation/ui/LiveTrendLook.h"
#include "workstation/ui/ThermoLEDDisplay.h"
#include "workstation/ui/TrendLocatorPanels.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Ten panels share one strip sized for ten steps plus 4 pixels; for each, the read-out and the
// unit must lie inside the panel without touching each other, and the strip must hold the whole
// panel.
TEST(MainFormLook, StripPanelsShowNumberReadoutAndUnitSideBySide)
{
    QWidget strip;
    strip.resize(kLEDStripWidth, 10 * kLEDStripPanelStep + 4);
    for (int i = 0; i < 10; ++i) {
        const LEDStripPanel p = MakeLEDStripPanel(&strip, i);
        p.Panel->setText(QStringLiteral("Д-ОС"));
        const QRect panel = p.Panel->rect();
        EXPECT_TRUE(panel.contains(p.Display->geometry())) << i;
        EXPECT_TRUE(panel.contains(p.Unit->geometry())) << i;
        EXPECT_FALSE(p.Display->geometry().intersects(p.Unit->geometry())) << i;
        // The number's text area ends before the read-out begins and holds the number.
        const QRect caption = p.Panel->contentsRect();
        // contentsRect().right() is inclusive, so a value equal to the read-out's x lets the
        // caption end on the column just before the read-out's first pixel.
        EXPECT_LE(caption.right(), p.Display->x()) << i;
        EXPECT_GE(caption.width(), p.Panel->fontMetrics().horizontalAdvance(p.Panel->text())) << i;
        EXPECT_TRUE(testsupport::LabelShowsAllText(*p.Unit)) << i;
        EXPECT_TRUE(strip.rect().contains(p.Panel->geometry())) << i;
    }
}

// The clock, a strip read-out and a marker's read-out each draw lit and unlit segments,
// the unlit ones at most a quarter as bright: a digit reads at a glance at their size.
TEST(MainFormLook, UnlitSegmentsAreClearlyDimmerThanLitOnes)
{
    QWidget parent;
    // colorOf unpacks a number with red in the low byte, green in the next and blue in the third,
    // e.g. 0x0000FF gives pure red.
    const auto colorOf = [](int number) {
        return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
    };
    const LEDStripPanel strip = MakeLEDStripPanel(&parent, 0);
    // A parameter index and a value are set so the strip read-out draws digits rather than its
    // no-data text.
    strip.Display->SetParameterIndex(0);
    strip.Display->SetValue(23.5);
    display::TLEDDisplay marker(&parent);
    SetupLocatorReadout(marker, QStringLiteral("LEDDisplay1"), QRect(2, 2, 60, 24));
    marker.SetNumDigits(4);
    marker.SetFractionDigits(1);
    marker.SetValue(23.4);
    struct Readout
    {
        const char* name;
        display::TLEDDisplay* display;
    };
    for (const Readout& r : {Readout{"clock", MakeLEDClock(&parent)},
                             Readout{"strip", strip.Display}, Readout{"marker", &marker}}) {
        SCOPED_TRACE(r.name);
        // The grab renders each read-out offscreen; every pixel is compared for exact equality
        // with the lit and the unlit colour, and both must be found.
        const QImage image = r.display->grab().toImage();
        const QColor lit = colorOf(r.display->ColorLED());
        const QColor unlit = colorOf(r.display->ColorLEDOff());
        bool litDrawn = false;
        bool unlitDrawn = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                litDrawn = litDrawn || image.pixelColor(x, y) == lit;
                unlitDrawn = unlitDrawn || image.pixelColor(x, y) == unlit;
            }
        EXPECT_TRUE(litDrawn);
        EXPECT_TRUE(unlitDrawn);
        // QColor::value() is the HSV brightness from 0 to 255; with a lit value of 200 the unlit
        // one may be at most 50.
        EXPECT_LE(unlit.value() * 4, lit.value()) << unlit.name().toStdString();
    }
}

TEST(MainFormLook, NoDataTextFitsInsideTheStripReadout)
{
    QWidget strip;
    const LEDStripPanel p = MakeLEDStripPanel(&strip, 0);
    // An index of -1 puts the read-out into its no-data state.
    p.Display->SetParameterIndex(-1); // no data
    const QFont font = utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true);
    const QFontMetrics metrics(font);
    // "Нет данных" is written at (6, 15) of the read-out.
    const QRect text(6, 15, metrics.horizontalAdvance(QStringLiteral("Нет данных")),
                     metrics.height() - metrics.descent());
    EXPECT_TRUE(p.Display->rect().contains(text))
        << text.right() << " " << p.Display->width() << " " << text.bottom() << " "
        << p.Display->height();
}

TEST(MainFormLook, TrendHasLabelledAxesAUnitAndNoScrollBar)
{
    QWidget form;
    scada::TAnalogTrend trend(&form);
    trend.resize(898, 200);
    ApplyMainTrendLook(trend);
    // A range of 10 to 30 gives the temperature axis something to label before the shot is taken.
    trend.SetMinFunc(10);
    trend.SetMaxFunc(30);
    form.show();
    const QImage shot = trend.grab().toImage();

    const display::GraphRect plot = trend.DrawingRect();
    EXPECT_GT(trend.FuncAxis()->GetScaleWidth(), 0);
    EXPECT_GT(trend.ArgAxis()->GetScaleWidth(), 0);
    EXPECT_FALSE(trend.FuncScroll());
    EXPECT_FALSE(trend.ArgScroll());
    // The plot reaches the right edge: no vertical scroll bar beside it.
    EXPECT_GE(plot.Right, trend.width() - 2 * trend.FrameMargin() - 1);
    // Labels: something is written in both axis bands.
    const QColor band = shot.pixelColor(1 + trend.FrameMargin(), 1 + trend.FrameMargin());
    EXPECT_TRUE(
        testsupport::AreaDrawn(shot,
                               QRect(trend.FrameMargin(), plot.Top,
                                     plot.Left - trend.FrameMargin() - 1, plot.Bottom - plot.Top),
                               band));
    EXPECT_TRUE(testsupport::AreaDrawn(
        shot,
        QRect(plot.Left, plot.Bottom + 2, plot.Right - plot.Left, trend.height() - plot.Bottom - 4),
        shot.pixelColor(plot.Left + 1, trend.height() - 3)));
    // The temperature unit in the corner under the temperature labels, clear of the plot.
    auto* unit = trend.findChild<QLabel*>(QStringLiteral("TrendFuncUnits"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), QStringLiteral("°C"));
    EXPECT_TRUE(trend.rect().contains(unit->geometry()));
    // The unit must end at or before the plot's left edge and start below its bottom, placing it
    // in the lower-left corner.
    EXPECT_LE(unit->geometry().right(), plot.Left);
    EXPECT_GT(unit->y(), plot.Bottom);
    EXPECT_TRUE(testsupport::LabelShowsAllText(*unit));
}

TEST(MainFormLook, FrameTabsHaveTheDesignedWidthAndTipsWithTheirCaptions)
{
    TFrameTabs tabs;
    for (const char* caption : {"Силкорпус №1", "Силкорпус №2", "Склад напольный №3 (восточный)"})
        tabs.addTab(QString::fromUtf8(caption));
    // UpdateTips runs after all tabs exist; the loop below expects each tab's tip to equal its
    // text.
    tabs.UpdateTips();
    tabs.resize(tabs.sizeHint());
    for (int i = 0; i < tabs.count(); ++i) {
        // Every tab is 106 pixels wide whatever its caption, the long third one too, and its tip
        // gives the full caption.
        EXPECT_EQ(tabs.tabRect(i).width(), 106) << i;
        EXPECT_EQ(tabs.tabToolTip(i), tabs.tabText(i)) << i;
    }
}

TEST(MainFormLook, CaptionNamesThePlantAndTheScreen)
{
    EXPECT_EQ(FrameCaption(QStringLiteral("Элеватор"), QStringLiteral("Склад №3")),
              QStringLiteral("Общая план-схема - Элеватор: Склад №3"));
    // An empty screen name drops the colon and the name, leaving only the plant part.
    EXPECT_EQ(FrameCaption(QStringLiteral("Элеватор"), QString()),
              QStringLiteral("Общая план-схема - Элеватор"));
}

} // namespace

namespace {

TEST(MainFormLook, TheDemoScreenNamesFitTheirTabsWhole)
{
    TFrameTabs tabs;
    for (const char* caption : {"Силкорпус №1", "Силкорпус №2", "Склад №3"})
        tabs.addTab(QString::fromUtf8(caption));
    tabs.UpdateTips();
    tabs.resize(tabs.sizeHint());
    const QFontMetrics metrics(tabs.font());
    for (int i = 0; i < tabs.count(); ++i)
        // The text and the style's margins on both sides.
        EXPECT_LE(metrics.horizontalAdvance(tabs.tabText(i)) + 28, tabs.tabRect(i).width())
            << tabs.tabText(i).toStdString();
}

} // namespace
