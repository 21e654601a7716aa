#include "workstation/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace ws {

void InvalidateScreen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->update();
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
    return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

} // namespace ws
