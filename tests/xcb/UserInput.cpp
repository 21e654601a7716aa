/*
 * Drives the test process's own widgets with QTest's synthetic mouse and key events, finding
 * buttons and menu items by their text with the ampersands removed. Keys go to the window's
 * visible focus widget, or to the window itself. A window close is instead a WM_DELETE_WINDOW
 * client message sent through the X server on a connection of its own, interning its atoms there.
 */
#include "xcb/UserInput.h"

#include "support/EventWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace xcbtest {

namespace {

QString Plain(QString text)
{
    // "&Save" becomes "Save"; both ampersands of a literal "&&" are removed too.
    return text.remove(QLatin1Char('&'));
}

QWidget& KeyTarget(QWidget& window)
{
    QWidget* focus = window.focusWidget();
    // A hidden focus widget would drop the events, so the window takes them instead.
    return focus && focus->isVisible() ? *focus : window;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so a missing atom is created; XCB_ATOM_NONE only when the reply fails.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool ShowAndWaitExposed(QWidget& window, int timeoutMs)
{
    window.show();
    // The handle is checked first, since it may not exist yet.
    return testing_support::WaitUntil(
        [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); },
        timeoutMs);
}

QAbstractButton* FindButton(const QWidget& window, const QString& caption)
{
    // findChildren searches all descendants; the first visible, enabled match wins, so a hidden
    // button with the same caption is passed over.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && Plain(b->text()) == caption)
            return b;
    }
    return nullptr;
}

void Click(QWidget& widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
}

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&KeyTarget(window), key, modifiers);
}

void TypeText(QWidget& window, const QString& text)
{
    QWidget& target = KeyTarget(window);
    for (const QChar ch : text) {
        // An ASCII character goes by keyClick, which derives its key code. Any other, such as 'И',
        // is sent as a press and a release carrying only its text.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(&target, char(ch.unicode()));
            continue;
        }
        // A letter of a national layout: its key code is unknown, its text is the letter.
        QTest::sendKeyEvent(QTest::Press, &target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QMenu* OpenContextMenu(QWidget& widget, QPoint pos)
{
    QTest::mouseClick(&widget, Qt::RightButton, Qt::NoModifier, pos);
    QMenu* menu = nullptr;
    // Waits the default time; null when no menu became the active popup and was exposed.
    testing_support::WaitUntil([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->windowHandle() && menu->windowHandle()->isExposed();
    });
    return menu;
}

bool ChooseMenuItem(QMenu& menu, const QString& path)
{
    // "File/Recent/One" gives the head "File" and recurses into that submenu with "Recent/One".
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString head = slash < 0 ? path : path.left(slash);
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || !action->isEnabled() || Plain(action->text()) != head)
            continue;
        const QPoint at = menu.actionGeometry(action).center();
        if (slash < 0) {
            QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, at);
            return true;
        }
        QMenu* sub = action->menu();
        if (!sub)
            return false;
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, at);
        // The submenu must be shown before its item geometry means anything.
        if (!testing_support::WaitUntil([sub] { return sub->isVisible(); }))
            return false;
        return ChooseMenuItem(*sub, path.mid(slash + 1));
    }
    return false;
}

void RequestWindowClose(QWidget& window)
{
    // The close goes to the top-level window; winId creates its native window if there is none
    // yet.
    RequestWindowClose(static_cast<unsigned long>(window.window()->winId()));
}

bool RequestWindowClose(unsigned long windowId)
{
    // A connection of our own: the message goes through the server like a window
    // manager's, also to the windows of other processes.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t event;
    // Zeroed, so the unused data words go out as 0.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(windowId);
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Propagate off and an empty event mask send it to the client that created the window, the way
    // a window manager's close reaches it.
    xcb_send_event(c, 0, xcb_window_t(windowId), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // A round trip: the server has handled the message when the reply comes.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // Only the completed round trip is checked, not whether the send raised an error.
    const bool ok = reply != nullptr;
    std::free(reply);
    xcb_disconnect(c);
    return ok;
}

} // namespace xcbtest
