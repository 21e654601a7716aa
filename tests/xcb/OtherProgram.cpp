#include "xcb/OtherProgram.h"

#include "xcb/ScreenWindows.h"
#include "xcb/WindowManager.h"

#include "support/EventWait.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace xcbtest {

using testing_support::WaitUntil;

unsigned long NativeId(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->winId() : 0;
}

QPoint Centre(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

OtherProgram::~OtherProgram()
{
    process_.kill();
    process_.waitForFinished();
}

bool OtherProgram::Start(const QRect& area)
{
    const QSize size(400, 300);
    const QRect place(area.topLeft() + QPoint(40, 40), size);
    // A resource name of its own, by which its window is found: the toolkit gives the
    // window no title that the search for our windows reads.
    const QString name = QStringLiteral("other-program");
    process_.start(QStringLiteral("xmessage"),
                   {QStringLiteral("-name"), name, QStringLiteral("-geometry"),
                    QStringLiteral("%1x%2+%3+%4")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(place.x())
                        .arg(place.y()),
                    QStringLiteral("Другая программа")});
    if (!process_.waitForStarted())
        return false;
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--classname"), name});
    if (!search.waitForFinished(testing_support::kPatientWaitMs))
        return false;
    id_ = search.readAllStandardOutput().split('\n').value(0).toULong();
    return id_ != 0;
}

namespace {

// The program's focused window, for a failure's message.
std::string FocusedWindowName()
{
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused ? focused->title().toStdString() + " " + std::to_string(focused->winId())
                   : std::string("none");
}

// The user goes to the other program and stays there a moment: the window manager has made
// it the active window, and this program has seen the focus go. On a loaded machine the
// window manager may act on a window mapped or unmapped just before only after the other
// program was activated, and give the focus back to this program once: the user then
// clicks on the other program again, as anyone would.
void GoTo(const OtherProgram& other)
{
    constexpr int kTries = 3;
    for (int tries = 0; tries < kTries; ++tries) {
        ASSERT_TRUE(Activate(other.Id()));
        ASSERT_TRUE(WaitUntil([&other] { return ActiveWindow() == other.Id(); }));
        const bool left = WaitUntil([&other] {
            return QGuiApplication::focusWindow() == nullptr || ActiveWindow() != other.Id();
        });
        if (left && ActiveWindow() == other.Id())
            break;
    }
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::focusWindow() == nullptr; }))
        << "the program did not see the focus go to the other program: the active window is "
        << ActiveWindow() << ", the other program " << other.Id() << ", the program's "
        << FocusedWindowName();
}

} // namespace

DialogAction GoToOtherProgramAndBack(const OtherProgram& other)
{
    return [&other](QWidget& dialog) {
        // The user leaves the dialog once it has come up active. On a busy machine the
        // window manager may get to the dialog's mapping only after the other program's
        // activation, and then rightly gives the new dialog the focus.
        ASSERT_TRUE(WaitUntil([&dialog] {
            return ActiveWindow() == NativeId(dialog) && dialog.isActiveWindow();
        })) << dialog.windowTitle().toStdString()
            << " did not come up active";
        GoTo(other);
        // Back into the dialog's field; a click on a button would answer the dialog, so
        // with a button focused the user clicks beside its corner, where nothing lies.
        QWidget* field = dialog.focusWidget();
        const QPoint back = field && !qobject_cast<QAbstractButton*>(field)
                                ? Centre(*field)
                                : dialog.mapToGlobal(QPoint(3, 3));
        ASSERT_TRUE(ClickOnScreen(back));
        ASSERT_TRUE(WaitUntil([&dialog] { return ActiveWindow() == NativeId(dialog); }))
            << "the click did not bring back " << dialog.windowTitle().toStdString();
        ASSERT_TRUE(WaitUntil([&dialog] { return dialog.isActiveWindow(); }))
            << dialog.windowTitle().toStdString() << " closed or not active";
    };
}

DialogAction KeysAtScreen(const QString& text, const QStringList& keys)
{
    return [text, keys](QWidget&) {
        if (!text.isEmpty()) {
            ASSERT_TRUE(Xdotool(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text}));
        }
        ASSERT_TRUE(SendKeys(keys));
    };
}

void ExpectOwnerActiveAfterDialogs(
    QWidget& owner, const std::function<void()>& open,
    const std::function<void(ModalDriver& driver, const DialogAction& visit)>& expect)
{
    OtherProgram other;
    ASSERT_TRUE(other.Start(owner.frameGeometry()));
    // The user comes from the other program to work in `owner`, which opens the dialog. The
    // program has seen the focus come back before, so that the word of it cannot come
    // while a menu is open and close the menu.
    {
        SCOPED_TRACE("to the other program before the dialog");
        GoTo(other);
    }
    ASSERT_TRUE(Activate(NativeId(owner)));
    ASSERT_TRUE(WaitUntil([&owner] { return owner.isActiveWindow(); }));

    ModalDriver driver;
    expect(driver, GoToOtherProgramAndBack(other));
    driver.Run(open, kDialogRunMs);
    ASSERT_TRUE(driver.Done()) << driver.Report().toStdString();

    const std::string name = owner.windowTitle().toStdString();
    EXPECT_TRUE(WaitUntil([&owner] { return ActiveWindow() == NativeId(owner); }))
        << name << " is not active: " << ActiveWindow() << ", the other program " << other.Id();
    // Whatever the window manager does after the dialog has gone has been done by now.
    QTest::qWait(300);
    EXPECT_EQ(ActiveWindow(), NativeId(owner)) << name;
    EXPECT_TRUE(StackedAbove(NativeId(owner), other.Id())) << name << " under the other program";
    EXPECT_TRUE(WaitUntil([&owner] { return owner.isActiveWindow(); })) << name;
}

} // namespace xcbtest
