#pragma once
// What a user does on the screen, as events on the real widgets of a test process that
// runs on a real X server: clicks, keys, typing, choosing a menu item, and the window's
// close (the WM_DELETE_WINDOW message a window manager sends for the title bar's close
// button, sent through the X server).

#include "support/EventWait.h"

#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractButton;
class QMenu;
class QWidget;

namespace xcbtest {

// Shows a top-level widget and waits until the X server has mapped and exposed it.
bool ShowAndWaitExposed(QWidget& window, int timeoutMs = testing_support::kPatientWaitMs);

// The visible, enabled button of a window whose caption (ampersands left out) is
// `caption`; null when there is none.
QAbstractButton* FindButton(const QWidget& window, const QString& caption);

// A left click in the middle of the widget.
void Click(QWidget& widget);
// A key press and release on the window's focus widget (the window itself without one).
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into the window's focus widget.
void TypeText(QWidget& window, const QString& text);

// Right click at `pos` of the widget; returns the context menu it opened (null if none).
QMenu* OpenContextMenu(QWidget& widget, QPoint pos);
// Clicks the item of a shown menu whose text is `text`; a submenu's item is reached by
// "submenu/item". The item's handler runs inside (a modal dialog blocks here until it
// closes). False when there is no such enabled item.
bool ChooseMenuItem(QMenu& menu, const QString& path);

// The window's close from outside, as a window manager asks for it. The close is
// handled once the event loop runs.
void RequestWindowClose(QWidget& window);
// The same for any window on the display (of another process too) by its X id.
bool RequestWindowClose(unsigned long windowId);

} // namespace xcbtest
