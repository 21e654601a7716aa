// The spin edit's arrow buttons: which half a press hits and the auto-repeat.
#include "components/display/SpinEdit.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

using display::SpinHalf;
using display::TSpinButton;

namespace {

// Runs a local event loop for ms milliseconds so the button's repeat timer can fire meanwhile; a
// plain sleep would block it.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Same event construction as a real press or release: left button held only on the press.
// sendEvent makes handling synchronous.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Counts the clicks that reach the edit's overridable slots.
class CountingSpinEdit : public display::TSpinEdit
{
public:
    // Counts the click, then forwards to the base slot so the edit still reacts to it.
    void UpClick(QObject* sender) override
    {
        ++ups;
        TSpinEdit::UpClick(sender);
    }
    void DownClick(QObject* sender) override
    {
        ++downs;
        TSpinEdit::DownClick(sender);
    }
    int ups = 0;
    int downs = 0;
};

} // namespace

// For a 15x17 button, rows 0..7 belong to the upper arrow and rows 8..16 to the lower one. x = 15
// is past the width, so no half is hit.
TEST(SpinButton, UpperHalfIsUpLowerHalfIsDown)
{
    const QSize size(15, 17);
    EXPECT_EQ(display::SpinHalfAt(size, {7, 0}), SpinHalf::Up);
    EXPECT_EQ(display::SpinHalfAt(size, {7, 7}), SpinHalf::Up);
    EXPECT_EQ(display::SpinHalfAt(size, {7, 8}), SpinHalf::Down);
    EXPECT_EQ(display::SpinHalfAt(size, {14, 16}), SpinHalf::Down);
    EXPECT_EQ(display::SpinHalfAt(size, {15, 3}), SpinHalf::None);
}

// Short repeat timings keep the test fast. Only the press's own click arrives synchronously;
// repeats need the event loop, which WaitUntil spins. After release, 60 ms exceeds both timings,
// so a running timer would have added clicks.
TEST(SpinButton, HoldingAnArrowRepeatsUntilRelease)
{
    TSpinButton button;
    button.SetRepeatTiming(40, 10);
    int ups = 0;
    QObject::connect(&button, &TSpinButton::OnUpClick, [&] { ++ups; });
    button.show();
    Mouse(&button, QEvent::MouseButtonPress, {7, 2});
    EXPECT_EQ(ups, 1); // the press itself clicks at once
    // A loaded machine may let fewer repeats through in a given time: wait for them.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return ups >= 4; }));
    Mouse(&button, QEvent::MouseButtonRelease, {7, 2});
    EXPECT_GE(ups, 4);
    const int atRelease = ups;
    Wait(60);
    EXPECT_EQ(ups, atRelease);
}

// The beep is replaced with a no-op. One press on the top row and two on the bottom row must reach
// the overridden UpClick and DownClick. The accepted value must end at -1.
TEST(SpinButton, ClicksReachTheEditsOverridableSlots)
{
    CountingSpinEdit edit;
    edit.SetBeep([] {});
    edit.resize(80, 24);
    edit.show();
    TSpinButton* button = edit.Button();
    Mouse(button, QEvent::MouseButtonPress, {7, 1});
    Mouse(button, QEvent::MouseButtonRelease, {7, 1});
    Mouse(button, QEvent::MouseButtonPress, {7, button->height() - 1});
    Mouse(button, QEvent::MouseButtonRelease, {7, button->height() - 1});
    Mouse(button, QEvent::MouseButtonPress, {7, button->height() - 1});
    Mouse(button, QEvent::MouseButtonRelease, {7, button->height() - 1});
    EXPECT_EQ(edit.ups, 1);
    EXPECT_EQ(edit.downs, 2);
    EXPECT_EQ(edit.AcceptedValue(), -1);
}
