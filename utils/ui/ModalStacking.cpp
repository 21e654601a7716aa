#include "utils/ui/ModalStacking.h"

#include "utils/ui/ModalOwnerReturn.h"
#include "utils/ui/WorkingWindow.h"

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

// Adds the hint to a window whose native window is made (mapped, or about to be): changing
// the widget's flags the usual way would make it anew and hide it again (and end a
// dialog's exec()), so the widget only records them and the native window passes them to
// the window manager.
void AddHintWhileShown(QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags() | Qt::WindowStaysOnTopHint;
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle())
        handle->setFlags(flags);
}

// Whether the program's modal windows stay on top whatever its own windows do.
bool g_modalsAlwaysOnTop = false;

// A modal window that stays on top, owned by a window that does not: the window manager
// keeps a modal window in the layer of its owner's family (openbox raises the owner in its
// place), so it would stay under a window that stays on top and refuse every click there.
// It belongs to the program as a whole instead, which the manager keeps it above: still
// above its owner, and hidden with none of the program's windows.
void KeepAboveLowerOwner(QWidget& modal)
{
    QWindow* handle = modal.windowHandle();
    const QWindow* owner = handle->transientParent();
    if (owner && !owner->flags().testFlag(Qt::WindowStaysOnTopHint))
        handle->setTransientParent(nullptr);
}

// The window a modal window was opened from: its owner, or for one made without an owner
// the window the user was working in as it showed (a menu or a modal window just closed
// may have had the focus then); null when the focus was in another program.
QWindow* Opener(const QWidget& modal)
{
    QWindow* handle = modal.windowHandle();
    if (QWindow* owner = handle->transientParent())
        return owner;
    return WorkingWindow(handle);
}

// A modal window shown by a path that did not give it the hint beforehand gets it as it
// shows: its native window is made by then but not yet mapped, so the hint goes to the
// window manager with the map. It stays transient for its own owner when that stays on top
// as well (the print dialog of a preview); made transient for another window that stays on
// top, it would be hidden with that window when the user minimises it, and leave its
// owner refusing every click. One that belongs to no window of the program then gives the
// activation back to the window it was opened from as it closes (ModalOwnerReturn.h).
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
        if (!window->isWindow() || !window->isModal() || !window->windowHandle())
            return false;
        if (!StaysOnTop(*window) && ModalMustStayOnTop(*window))
            AddHintWhileShown(*window);
        QWindow* opener = Opener(*window);
        if (StaysOnTop(*window))
            KeepAboveLowerOwner(*window);
        ReturnActivationOnClose(*window,
                                window->windowHandle()->transientParent() ? nullptr : opener);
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

void KeepModalsAlwaysOnTop(bool on)
{
    g_modalsAlwaysOnTop = on;
}

bool ModalMustStayOnTop(const QWidget& window)
{
    return g_modalsAlwaysOnTop || AnyOtherWindowStaysOnTop(&window);
}

void KeepModalAboveStayOnTop(QWidget& window)
{
    if (!window.isWindow() || StaysOnTop(window) || !ModalMustStayOnTop(window))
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
    FollowWorkingWindow();
}

} // namespace utils
