#include "utils/ui/ModalStacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if defined(__clang__) || defined(__GNUC__)
#define ZUK_NO_SANITIZE_VPTR __attribute__((no_sanitize("vptr")))
#else
#define ZUK_NO_SANITIZE_VPTR
#endif

namespace utils {

namespace {

bool StaysOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Adds the hint to a window that is already mapped: changing the widget's flags the usual
// way would hide it again (and end a dialog's exec()), so the widget only records them and
// the native window passes them to the window manager.
void AddHintWhileShown(QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags() | Qt::WindowStaysOnTopHint;
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle())
        handle->setFlags(flags);
}

// A shown top-level window of the program, other than `except`, that stays on top.
QWidget* OtherWindowOnTop(const QWidget* except)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != except && window->isVisible() && StaysOnTop(*window) &&
            window->windowHandle())
            return window;
    }
    return nullptr;
}

// A modal window shown by a path that did not give it the hint beforehand: its native
// window is made by then, and a new stacking hint would make it anew. It is made transient
// for a window that stays on top instead, which the window manager keeps it above.
class ModalShowWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    // Every event of the program passes here, also those of objects being made or
    // destroyed and of the platform's own event classes, whose dynamic types the sanitizer
    // build's check of member calls cannot see: that check is off for this one function.
    ZUK_NO_SANITIZE_VPTR bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || event->type() != QEvent::Show)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal() || StaysOnTop(*window) ||
            !window->windowHandle())
            return false;
        if (QWidget* cover = OtherWindowOnTop(window))
            window->windowHandle()->setTransientParent(cover->windowHandle());
        return false;
    }
};

} // namespace

bool AnyOtherWindowStaysOnTop(const QWidget* except)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != except && window->isVisible() && StaysOnTop(*window))
            return true;
    }
    return false;
}

void KeepModalAboveStayOnTop(QWidget& window)
{
    if (!window.isWindow() || StaysOnTop(window) || !AnyOtherWindowStaysOnTop(&window))
        return;
    if (window.isVisible())
        AddHintWhileShown(window);
    else
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
}

void PutModalOnTop(QWidget& modal)
{
    if (modal.isWindow() && modal.isVisible() && !StaysOnTop(modal))
        AddHintWhileShown(modal);
}

void InstallModalStacking()
{
    // Goes with the application object, so a later application gets one of its own.
    static QPointer<QObject> watcher;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || watcher)
        return;
    watcher = new ModalShowWatcher(app);
    app->installEventFilter(watcher);
}

} // namespace utils
