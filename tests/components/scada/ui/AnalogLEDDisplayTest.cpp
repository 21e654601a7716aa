/*
 * Checks an LED read-out bound to an analog input of a data bus by comparing its rendered pixels
 * with a plain TLEDDisplay of the same size and cell settings, so only the binding and the caption
 * can differ. The fixture bus has two sensors named T1 and T2; each Refresh pushes their values to
 * bound read-outs, and binding reads the input at once. Further tests cover leaving a bus on
 * rebinding or destruction, the free CaptionPosition placement, when the caption is drawn, and
 * that setting the same text again does not repaint.
 */
#include "components/scada/ui/AnalogLEDDisplay.h"
#include "components/scada/DataBusFixture.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"

#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <memory>

using namespace scada;

namespace {

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Magenta marks pixels the widget leaves unpainted; both images in a comparison start from the
    // same fill.
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

void Wait(int ms)
{
    // Runs the event loop for `ms`, so queued paints are delivered in the meantime.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Pixels of red text on the black and green read-out (text edges are smoothed, so any
// clearly red pixel counts).
int CountRedPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    // Clipped to the image so that a caption box reaching past an edge, such as y −6, is never
    // read out of range.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red above 60 with green and blue below 20 counts, so green digits and a black
            // background never do.
            n += c.red() > 60 && c.green() < 20 && c.blue() < 20;
        }
    return n;
}

// A read-out of one decimal on four cells, as the programs use them for temperatures.
void MakeTemperatureCells(display::TLEDDisplay& d)
{
    d.SetNumDigits(4);
    d.SetFractionDigits(1);
    d.SetLeadingZeros(false);
}

// What a plain LED read-out of the same size and settings shows for `value`.
QImage ReferenceImage(const TAnalogLEDDisplay& shown, double value)
{
    // Must use the same cell settings as the read-out it is compared with; the tests call
    // MakeTemperatureCells on both.
    display::TLEDDisplay reference;
    MakeTemperatureCells(reference);
    reference.resize(shown.size());
    reference.SetValue(value);
    return Render(reference);
}

class AnalogLEDDisplayTest : public DataBusFixture
{
protected:
    AnalogLEDDisplayTest()
    {
        // Sensors 0 and 1, with the names AutoHint shows.
        addSensor(0, QStringLiteral("T1"));
        addSensor(1, QStringLiteral("T2"));
    }
};

// Defaults of a new read-out.
TEST(AnalogLEDDisplayDefaults, AreThoseOfTheLEDReadOutWithACaptionBelow)
{
    TAnalogLEDDisplay d;
    EXPECT_EQ(d.height(), 45);
    EXPECT_EQ(d.width(), 168);
    EXPECT_EQ(d.NumDigits(), 6);
    EXPECT_TRUE(d.Text().isEmpty());
    EXPECT_FALSE(d.Font().bold());
    EXPECT_EQ(d.FontColor(), 0x00FF00);
    EXPECT_EQ(d.TextAlignment(), taCenter);
    EXPECT_EQ(d.TextLayout(), tlBottom);
    EXPECT_FALSE(d.AutoHint());
    EXPECT_EQ(d.ParameterIndex(), 0);
    EXPECT_EQ(d.DataBus(), nullptr);
}

TEST_F(AnalogLEDDisplayTest, FollowsTheBusThroughSeveralUpdates)
{
    TAnalogLEDDisplay first, second;
    for (TAnalogLEDDisplay* d : {&first, &second})
        MakeTemperatureCells(*d);
    first.SetDataBus(&bus);
    // `first` stays on the default index 0, while `second` is moved to 1 before binding.
    second.SetParameterIndex(1);
    second.SetDataBus(&bus);

    struct Step
    {
        double word0, word1;
    };
    const Step steps[] = {{21.5, -3.25}, {22.0, -3.25}, {-12.5, 99.75}, {0.0, 0.5}};
    for (const Step& s : steps) {
        setDegrees(0, s.word0);
        setDegrees(1, s.word1);
        bus.Refresh(false);
        EXPECT_DOUBLE_EQ(first.Value(), s.word0);
        EXPECT_DOUBLE_EQ(second.Value(), s.word1);
        // Equal images mean the read-out draws exactly what a plain LED read-out draws for that
        // value.
        EXPECT_EQ(Render(first), ReferenceImage(first, s.word0)) << s.word0;
        EXPECT_EQ(Render(second), ReferenceImage(second, s.word1)) << s.word1;
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(AnalogLEDDisplayTest, BindingShowsTheInputAtOnceAndAMissingInputAsZero)
{
    setDegrees(1, 17.0);
    TAnalogLEDDisplay d;
    d.SetValue(5);
    d.SetParameterIndex(1); // no bus yet: nothing is read
    EXPECT_EQ(d.Value(), 5);
    d.SetDataBus(&bus);
    // Binding reads the bound input at once, without waiting for a Refresh.
    EXPECT_EQ(d.Value(), 17.0);

    setDegrees(0, 8.0);
    d.SetParameterIndex(0);
    EXPECT_EQ(d.Value(), 8.0);

    int changes = 0;
    d.OnChange = [&](QObject*) { ++changes; };
    // Index 7 has no input: the value becomes 0 and OnChange fires once.
    d.SetParameterIndex(7);
    EXPECT_EQ(d.Value(), 0.0);
    EXPECT_EQ(changes, 1);
    // The updates skip a read-out whose input does not exist.
    setDegrees(0, 30.0);
    bus.Refresh(false);
    bus.Refresh(false);
    EXPECT_EQ(d.Value(), 0.0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << "a missing input is not an error";
}

TEST_F(AnalogLEDDisplayTest, AutoHintPutsTheInputsNameIntoTheToolTip)
{
    TAnalogLEDDisplay plain, hinted;
    hinted.SetAutoHint(true);
    hinted.SetParameterIndex(1);
    plain.SetDataBus(&bus);
    hinted.SetDataBus(&bus);
    bus.Refresh(false);
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(hinted.toolTip(), QStringLiteral("T2"));
}

TEST_F(AnalogLEDDisplayTest, LeavesItsBusOnRebindingAndOnDestruction)
{
    TDataBus other;
    auto d = std::make_unique<TAnalogLEDDisplay>();
    d->SetDataBus(&bus);
    EXPECT_EQ(bus.GetControlsCount(), 1);
    // Rebinding moves the control from one bus's list to the other's.
    d->SetDataBus(&other);
    EXPECT_EQ(bus.GetControlsCount(), 0);
    EXPECT_EQ(other.GetControlsCount(), 1);

    setDegrees(0, 40.0);
    bus.Refresh(false); // the old bus no longer reaches it
    EXPECT_EQ(d->Value(), 0.0);

    // Destroying the read-out removes it from its bus, so the Refresh after it finds no control.
    d.reset();
    EXPECT_EQ(other.GetControlsCount(), 0);
    other.Refresh(false); // nothing dangling is called
}

TEST_F(AnalogLEDDisplayTest, ABusThatGoesAwayLeavesTheReadOutUnbound)
{
    TAnalogLEDDisplay d;
    {
        TDataBus shortLived;
        d.SetDataBus(&shortLived);
    }
    // Destroying the bus unbinds the read-out, which can then join another bus.
    EXPECT_EQ(d.DataBus(), nullptr);
    d.SetDataBus(&bus);
    EXPECT_EQ(bus.GetControlsCount(), 1);
}

// Caption places for a digit row from x 10 to 110 (exclusive) and y 7 to 37, on a read-out
// 168 wide, with a caption 30 by 13.
TEST(CaptionPlacement, FollowsLayoutAndAlignment)
{
    // Centring uses the whole width: (168 − 30) / 2 = 69. Top places the caption at 7 − 13 = −6
    // and bottom at the digits' exclusive bottom, 37. Centre layout aligns the caption's bottom
    // with the digits': 37 − 13 = 24. In top and bottom layouts, left justification gives x 10 and
    // right 110 − 30 = 80; in centre layout the caption sits beside the row, at 10 − 30 = −20 on
    // the left and at 110 on the right.
    const QRect digits(10, 7, 100, 30);
    const QSize text(30, 13);
    struct Case
    {
        TAlignment alignment;
        TTextLayout layout;
        QPoint expected;
    };
    const Case cases[] = {
        {taLeftJustify, tlTop, {10, -6}},      {taLeftJustify, tlCenter, {-20, 24}},
        {taLeftJustify, tlBottom, {10, 37}},   {taRightJustify, tlTop, {80, -6}},
        {taRightJustify, tlCenter, {110, 24}}, {taRightJustify, tlBottom, {80, 37}},
        {taCenter, tlTop, {69, -6}},           {taCenter, tlCenter, {69, 24}},
        {taCenter, tlBottom, {69, 37}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionPosition(digits, 168, text, c.alignment, c.layout), c.expected)
            << c.alignment << "/" << c.layout;
    // Integer halving of an odd difference.
    EXPECT_EQ(CaptionPosition(digits, 169, text, taCenter, tlBottom).x(), 69);
}

TEST(AnalogLEDDisplayCaption, CentreLayoutWithLeftJustifyEndsAtTheDigitRow)
{
    QWidget form;
    // The form owns the read-out as its parent, so it is not deleted separately.
    auto* d = new TAnalogLEDDisplay(&form);
    d->SetText(QStringLiteral("°C"));
    d->SetTextAlignment(taLeftJustify);
    d->SetTextLayout(tlCenter);
    d->SetLeftMargin(60);
    // Rendering runs a paint, which sets DigitsRect; the checks read it afterwards.
    Render(*d); // lays out the digit row
    EXPECT_EQ(d->DigitsRect().left(), 61);
    // Left-justified in centre layout, the caption ends where the digits begin, and its bottom is
    // one past the row's bottom because QRect's bottom is inclusive.
    EXPECT_EQ(d->TextPosition().x() + d->TextSize().width(), d->DigitsRect().left());
    EXPECT_EQ(d->TextPosition().y() + d->TextSize().height(), d->DigitsRect().bottom() + 1);
}

// The caption is drawn only with a text and a parent; red makes it easy to find.
TEST(AnalogLEDDisplayCaption, IsDrawnOnlyWithATextAndAParent)
{
    struct Case
    {
        bool parent;
        QString text;
        bool drawn;
    };
    const Case cases[] = {{true, QStringLiteral("t max"), true},
                          {false, QStringLiteral("t max"), false},
                          {true, QString(), false}};
    for (const Case& c : cases) {
        QWidget form;
        auto d = std::make_unique<TAnalogLEDDisplay>(c.parent ? &form : nullptr);
        // 0x0000FF draws red, the colour CountRedPixels finds.
        d->SetFontColor(0x0000FF);
        d->SetText(c.text);
        const QImage image = Render(*d);
        EXPECT_EQ(CountRedPixels(image, image.rect()) > 0, c.drawn) << c.parent;
        if (c.drawn) {
            const QRect box(d->TextPosition(), d->TextSize());
            EXPECT_GE(box.top(), d->DigitsRect().bottom()) << "below the digits";
            // Every red pixel lies inside the caption box.
            EXPECT_EQ(CountRedPixels(image, box), CountRedPixels(image, image.rect()));
        }
    }
}

using testing_support::PaintCounter;

TEST(AnalogLEDDisplayCaption, TheSameTextAgainDoesNotRepaint)
{
    QWidget form;
    form.resize(200, 60);
    auto* d = new TAnalogLEDDisplay(&form);
    d->SetText(QStringLiteral("°C"));
    PaintCounter counter;
    // The counter sees each paint event of the read-out.
    d->installEventFilter(&counter);
    form.show();
    // The first show's paint has come (late on a loaded machine), and any that follow it.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return counter.paints > 0; }));
    // Lets any paints that follow the first one arrive before counting starts.
    Wait(30);
    counter.paints = 0;
    // The same text again: no repaint is expected within 30 ms.
    d->SetText(QStringLiteral("°C"));
    Wait(30);
    EXPECT_EQ(counter.paints, 0);
    // A new text must lead to at least one paint.
    d->SetText(QStringLiteral("%"));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return counter.paints >= 1; }));
}

} // namespace
