/*
 * Helpers for top-level windows: fitting them into a screen's available area, toggling the close
 * button without remaking a window already on screen, and spreading the minimising or restoring of
 * one main window to every shown normal window. Placement works in frame sizes: Place grows the
 * client size by the frame margins, PlaceCentred fits that frame, and any cut is shrunk back
 * before resizing.
 */
#include "workstation/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace ws {

void InvalidateScreen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->update();
}

QRect PlaceCentred(QSize frame, const QRect& owner, const QRect& available)
{
    QRect placed(QPoint(0, 0), frame.boundedTo(available.size()));
    placed.moveCenter(owner.center());
    // Example: available area 0,0 1920x1040 and frame 800x600 centred on an owner whose centre x
    // is 1700 gives left 1300, clamped to 1920 - 800 = 1120. Bounding the size first keeps the
    // clamp's upper bound from falling below its lower one.
    placed.moveLeft(std::clamp(placed.left(), available.left(),
                               available.left() + available.width() - placed.width()));
    placed.moveTop(std::clamp(placed.top(), available.top(),
                              available.top() + available.height() - placed.height()));
    return placed;
}

namespace {

// The thickness of the window's frame: its own once the window manager has framed it,
// else its owner's (the same manager frames both alike).
QMargins FrameMargins(const QWidget& window, const QWidget* owner)
{
    const auto margins = [](const QWidget& w) {
        const QRect frame = w.frameGeometry(), client = w.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    };
    const QMargins own = margins(window);
    // Zero margins, as for a window not yet framed, fall back to the owner's when there is one.
    if (!own.isNull() || !owner)
        return own;
    return margins(*owner);
}

void Place(QWidget& window, const QWidget* owner, const QRect& around)
{
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = FrameMargins(window, owner);
    const QSize frame = window.size().grownBy(margins);
    // An invalid rectangle centres the frame on the whole available area. KeepOnScreen passes the
    // window's own frame, so a window already inside stays put.
    const QRect placed = PlaceCentred(frame, around.isValid() ? around : available, available);
    // Resized only when the fit cut the frame, so a window that fits keeps its size.
    if (placed.size() != frame)
        window.resize(placed.size().shrunkBy(margins));
    // A window's position is that of its frame.
    window.move(placed.topLeft());
}

} // namespace

void CentreOnOwner(QWidget& window)
{
    // A window without a parent has no owner and is centred on its own screen's available area.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    Place(window, owner, owner ? owner->frameGeometry() : QRect());
}

void KeepOnScreen(QWidget& window)
{
    Place(window, nullptr, window.frameGeometry());
}

void EnableCloseButton(QWidget& window, bool enable)
{
    const bool shown = window.windowFlags().testFlag(Qt::WindowCloseButtonHint);
    if (shown == enable)
        return;
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowCloseButtonHint, enable);
    if (QWindow* handle = window.windowHandle();
        handle && window.testAttribute(Qt::WA_WState_Created)) {
        // The window exists on the screen: its hints change in place. Making it anew (as
        // setWindowFlags does) would hand it to the window manager as a new window, which
        // places it anew, its title bar off the screen at times.
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    window.setWindowFlags(flags);
}

void MinimizeApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only visible, not yet minimised windows of type Qt::Window are minimised; dialogs, tool
        // windows and other types are skipped.
        if (window->isVisible() && !window->isMinimized() && window->windowType() == Qt::Window)
            window->showMinimized();
    }
}

void RestoreApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isMinimized() || window->windowType() != Qt::Window)
            continue;
        if (window->isMaximized())
            window->showMaximized();
        else
            window->showNormal();
    }
}

void FollowProgramWindowState(const QWidget& window, const QEvent& event)
{
    if (event.type() != QEvent::WindowStateChange)
        return;
    const auto& change = static_cast<const QWindowStateChangeEvent&>(event);
    // The old state comes from the event and the new one from the window. Only a change across the
    // minimised flag acts, so switching between maximised and normal does nothing.
    const bool was = change.oldState().testFlag(Qt::WindowMinimized);
    const bool is = window.isMinimized();
    if (is && !was)
        MinimizeApplication();
    else if (was && !is)
        RestoreApplication();
}

QAbstractButton* RadioGroupButton(QButtonGroup& group, int index)
{
    const QList<QAbstractButton*> buttons = group.buttons();
    // The index follows the order buttons() returns. A negative or too large index gives nullptr.
    return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

} // namespace ws
