#include "workstation/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QWidget>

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

QAbstractButton* RadioGroupButton(QButtonGroup& group, int index)
{
    const QList<QAbstractButton*> buttons = group.buttons();
    return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

} // namespace ws
