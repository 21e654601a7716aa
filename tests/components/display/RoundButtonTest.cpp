// The round button's states, latching, rim and lamp colours.
#include "components/display/RoundButton.h"
#include "utils/gui/ColorNumber.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace display;

namespace {

// Builds a left-button mouse event at (24, 24), the middle of the default 48x48 button, and
// delivers it with sendEvent, so the button has handled it before the next assertion. A press
// reports the left button as held; a release reports no buttons held, as Qt does for a real
// release.
void Click(QWidget* widget, QEvent::Type type)
{
    const QPoint at(24, 24);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Turns a rendered pixel into the same integer colour number that the button setters and
// ShadeCurve::Color use, so pixels compare directly with computed shades.
int PixelNumber(const QImage& image, int x, int y)
{
    return int(utils::ColorToNumber(image.pixelColor(x, y)));
}

// Counts OnPush and OnPop emissions. The counters start at zero, so a test can assert exact counts
// after its clicks.
struct Signals
{
    explicit Signals(TRoundButton& button)
    {
        QObject::connect(&button, &TRoundButton::OnPush, [this] { ++pushes; });
        QObject::connect(&button, &TRoundButton::OnPop, [this] { ++pops; });
    }
    int pushes = 0;
    int pops = 0;
};

} // namespace

// Each row is a start state, whether the button is fixed, and the expected states after a press
// and then a release. The release result is computed from the pressed state, not from the start
// state. A plain button is always down after a press and up after a release. A fixed button
// toggles on the press and the release keeps it. bsExclusive goes up when fixed and down when
// plain.
TEST(RoundButtonStates, PressAndReleaseTransitions)
{
    struct Case
    {
        TButtonState from;
        bool fixed;
        TButtonState afterPress, afterRelease;
    } cases[] = {
        {bsUp, false, bsDown, bsUp},     {bsDown, false, bsDown, bsUp},
        {bsUp, true, bsDown, bsDown},    {bsDown, true, bsUp, bsUp},
        {bsExclusive, true, bsUp, bsUp}, {bsExclusive, false, bsDown, bsUp},
    };
    for (const Case& c : cases) {
        const TButtonState pressed = StateAfterPress(c.from, c.fixed);
        EXPECT_EQ(pressed, c.afterPress) << c.from << c.fixed;
        EXPECT_EQ(StateAfterRelease(pressed, c.fixed), c.afterRelease) << c.from << c.fixed;
    }
}

// Defaults: 48x48, white, up, lit only in the down state, and out of the tab order.
TEST(RoundButton, StartsUpWhiteAndRound)
{
    TRoundButton button;
    EXPECT_EQ(button.size(), QSize(48, 48));
    EXPECT_EQ(button.Color(), 0xFFFFFF);
    EXPECT_EQ(button.State(), bsUp);
    EXPECT_EQ(button.LuminousModes(), LuminousModeBit(lmDown));
    EXPECT_FALSE(button.TabStop());
}

// The first click latches the button down with one OnPush. The second click unlatches it with one
// OnPop. A release never changes a fixed button's state.
TEST(RoundButton, FixedButtonLatchesOnClicksAndIgnoresMouseUp)
{
    TRoundButton button;
    button.SetFixed(true);
    Signals seen(button);
    Click(&button, QEvent::MouseButtonPress);
    Click(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(button.State(), bsDown);
    EXPECT_EQ(seen.pushes, 1);
    Click(&button, QEvent::MouseButtonPress);
    Click(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(button.State(), bsUp);
    EXPECT_EQ(seen.pops, 1);
}

// A plain button pushes on the press and pops on the release, one signal each.
TEST(RoundButton, PlainButtonIsDownOnlyWhileHeld)
{
    TRoundButton button;
    Signals seen(button);
    Click(&button, QEvent::MouseButtonPress);
    EXPECT_EQ(button.State(), bsDown);
    Click(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(button.State(), bsUp);
    EXPECT_EQ(seen.pushes, 1);
    EXPECT_EQ(seen.pops, 1);
}

// bsDisabled turns the widget off, so the press is ignored and the state stays bsDisabled. Moving
// from bsExclusive to bsUp emits one pop. The repeated SetState(bsUp) changes nothing and emits
// nothing. No push is seen at all.
TEST(RoundButton, DisabledStateDisablesTheControl)
{
    TRoundButton button;
    Signals seen(button);
    button.SetState(bsDisabled);
    EXPECT_FALSE(button.isEnabled());
    Click(&button, QEvent::MouseButtonPress);
    EXPECT_EQ(button.State(), bsDisabled);
    button.SetState(bsExclusive);
    EXPECT_TRUE(button.isEnabled());
    button.SetState(bsUp);
    button.SetState(bsUp);
    EXPECT_EQ(seen.pops, 1);
    EXPECT_EQ(seen.pushes, 0);
}

// A border colour of -1 makes the rim pixel (24, 0) take the outermost shade of the raised curve:
// contrast 5, band 24 of 24. Pressed, the top two rows at x 24 are black. An explicit border
// colour replaces the rim. The corner (1, 1) lies outside the circle and stays transparent.
TEST(RoundButtonPicture, RimTakesTheOuterShadeUpAndBlackDown)
{
    TRoundButton button;
    button.SetColor(0xC0C0C0);
    button.SetBorderColor(-1);
    const ShadeCurve curve(5, ssRaised, 24);
    const int outer = curve.Color(0xC0C0C0, 24);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 0), outer);
    button.SetState(bsDown);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 0), 0x000000);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 1), 0x000000); // d = 2: a black ring
    button.SetBorderColor(0x0000FF);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 0), 0x0000FF);
    EXPECT_EQ(button.RenderImage().pixelColor(1, 1).alpha(), 0);
}

// The centre pixel (24, 24) is band 1. By default only the down state is lit. Up shows the white
// face colour, and down shows the lamp colour darkened by an extra -3, which the curve turns into
// exactly -3 percent. Switching the modes to lmUp lights the up state at the plain band-1 shade.
TEST(RoundButtonPicture, LampLightsTheBandsInTheChosenStates)
{
    TRoundButton button;
    button.SetLuminousColor(0x00FF00);
    const ShadeCurve curve(5, ssRaised, 24);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 24), curve.Color(0xFFFFFF, 1));
    button.SetState(bsDown);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 24), curve.Color(0x00FF00, 1, -3.0f));
    EXPECT_EQ(curve.Percent(1, -3.0f), -3);
    button.SetLuminousModes(LuminousModeBit(lmUp));
    button.SetState(bsUp);
    EXPECT_EQ(PixelNumber(button.RenderImage(), 24, 24), curve.Color(0x00FF00, 1));
}

// A 48x48 button lays out 23 bands up, 22 down, and none in bsExclusive, where the text shifts by
// 1. EdgeWidth 4 puts one edge band at {1, 1, 47, 47} ahead of 19 shading bands. A zero size
// yields at most one band.
TEST(RoundButtonPicture, ExclusiveStateDrawsNoBands)
{
    RoundButtonColors colors;
    EXPECT_TRUE(LayoutRoundButton(colors, bsExclusive, 48, 48).bands.empty());
    EXPECT_EQ(LayoutRoundButton(colors, bsExclusive, 48, 48).textOffset, 1);
    EXPECT_EQ(LayoutRoundButton(colors, bsUp, 48, 48).bands.size(), 23u);
    EXPECT_EQ(LayoutRoundButton(colors, bsDown, 48, 48).bands.size(), 22u);
    colors.EdgeWidth = 4;
    const RoundButtonPicture edged = LayoutRoundButton(colors, bsUp, 48, 48);
    ASSERT_EQ(edged.bands.size(), 1u + 19u);
    EXPECT_EQ(edged.bands[0].box, (BandBox{1, 1, 47, 47}));
    EXPECT_TRUE(LayoutRoundButton(colors, bsUp, 0, 0).bands.size() <= 1u);
    EXPECT_EQ(CircleBox(10, 100, 50), (BandBox{40, 20, 60, 30}));
}

// Contrast is kept within 0..10.
TEST(RoundButton, ContrastIsClamped)
{
    TRoundButton button;
    button.SetContrast(12);
    EXPECT_EQ(button.Contrast(), 10);
    button.SetContrast(-1);
    EXPECT_EQ(button.Contrast(), 0);
}
