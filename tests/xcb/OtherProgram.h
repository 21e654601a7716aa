#pragma once
// Another program on the test's X server, which the user visits while a dialog of ours is
// open: its window over ours, the way there and back, and what a user expects of the
// window they were working in once the dialog has closed.

#include "xcb/ModalDriver.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace xcbtest {

// The X window of a top-level widget as it is now: the platform makes a new one when a
// window's stacking hint changes before it is shown, which the widget's own id misses.
unsigned long NativeId(const QWidget& window);

// The widget's middle on the screen.
QPoint Centre(const QWidget& widget);

// Another program's window on the screen (Debian's xmessage), a client of the X server of
// its own: the window manager may give it the focus when one of ours goes.
class OtherProgram
{
public:
    OtherProgram() = default;
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram();

    // Starts it over the top left part of `area`, the dialogs in the middle of the screen
    // left in sight for the click back; false when its window did not come.
    bool Start(const QRect& area);
    unsigned long Id() const { return id_; }

private:
    QProcess process_;
    unsigned long id_ = 0;
};

// The user goes to the other program (a click on its taskbar button) while the dialog is
// open, then clicks back into the dialog.
DialogAction GoToOtherProgramAndBack(const OtherProgram& other);

// Real keys to the dialog that has the keyboard: text typed, then keys pressed.
DialogAction KeysAtScreen(const QString& text, const QStringList& keys);

// Another program's window over `owner`, where the user works: `expect` lists on the
// driver the dialogs that `open` brings up, with `visit` (the way to the other program and
// back) among their actions. Once they have closed, `owner` is the active window again,
// above the other program, and stays so.
void ExpectOwnerActiveAfterDialogs(
    QWidget& owner, const std::function<void()>& open,
    const std::function<void(ModalDriver& driver, const DialogAction& visit)>& expect);

} // namespace xcbtest
