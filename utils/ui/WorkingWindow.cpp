#include "utils/ui/WorkingWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace utils {

namespace {

// A window the user works in, not one that only passes: a menu, a tooltip, a splash.
bool Workable(const QWindow& window)
{
    const Qt::WindowType type = window.type();
    return window.isTopLevel() && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::SplashScreen;
}

bool OnScreen(const QWindow& window)
{
    return window.isVisible() && !window.windowStates().testFlag(Qt::WindowMinimized);
}

// The program's windows in the order they last had the focus, the latest at the back.
class FocusHistory : public QObject
{
public:
    explicit FocusHistory(QGuiApplication& app) : QObject(&app)
    {
        connect(&app, &QGuiApplication::focusWindowChanged, this, &FocusHistory::Focused);
        if (QWindow* now = QGuiApplication::focusWindow())
            Focused(now);
    }

    QWindow* Latest(const QWindow* except) const
    {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            QWindow* window = *it;
            if (window && window != except && OnScreen(*window))
                return window;
        }
        return nullptr;
    }

private:
    // A handful is plenty: the window the user works in is among the last few that had
    // the focus, or has gone.
    static constexpr size_t kKept = 16;

    void Focused(QWindow* window)
    {
        if (!window || !Workable(*window))
            return;
        std::erase_if(windows_, [window](const QPointer<QWindow>& w) { return !w || w == window; });
        if (windows_.size() >= kKept)
            windows_.erase(windows_.begin());
        windows_.emplace_back(window);
    }

    std::vector<QPointer<QWindow>> windows_;
};

QPointer<FocusHistory>& History()
{
    // Goes with the application object, so a later application gets one of its own.
    static QPointer<FocusHistory> history;
    return history;
}

} // namespace

void FollowWorkingWindow()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && !History())
        History() = new FocusHistory(*app);
}

QWindow* WorkingWindow(const QWindow* except)
{
    // A window of the program that went keeps the application active until the window
    // manager moves the focus; the focus gone to another program makes it inactive.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return nullptr;
    QWindow* active = QGuiApplication::focusWindow();
    if (active && active != except && Workable(*active))
        return active;
    return History() ? History()->Latest(except) : nullptr;
}

} // namespace utils
