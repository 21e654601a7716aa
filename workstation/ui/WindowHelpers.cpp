#include "workstation/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QWidget>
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
    const bool visible = window.isVisible();
    window.setWindowFlag(Qt::WindowCloseButtonHint, enable);
    if (visible)
        window.show(); // changing the flags hides a shown window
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
