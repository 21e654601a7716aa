#pragma once
// A window manager on the test's X server (Debian's openbox), and what it does with the
// windows: their stacking order, their "stays above" state, and a click that goes to
// whatever window is on top at a point of the screen, as a user's does.

#include "support/EventWait.h"

#include <QPoint>
#include <QProcess>

#include <vector>

namespace xcbtest {

// A dialog that does not come up where a click reaches it fails the run after this: longer
// than the patient waits for the window manager inside it.
constexpr int kDialogRunMs = 3 * testing_support::kPatientWaitMs;

class WindowManager
{
public:
    WindowManager() = default;
    // Ends the manager when it still runs.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox and waits until it manages the screen and takes the windows mapped.
    bool Start();
    void Stop();

private:
    QProcess process_;
};

// The managed windows from the bottom to the top, as the manager stacks them
// (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> StackingOrder();
// Whether the manager stacks window `upper` above window `lower`.
bool StackedAbove(unsigned long upper, unsigned long lower);
// Whether the window's state says it stays above others (_NET_WM_STATE_ABOVE).
bool StaysAbove(unsigned long window);
// The window the manager has made the active one (_NET_ACTIVE_WINDOW); 0 when none is.
unsigned long ActiveWindow();
// Activates the window as a taskbar's click does, and waits until the manager has.
bool Activate(unsigned long window);
// Whether the window is mapped and all its ancestors are: on the screen, not minimised.
bool Viewable(unsigned long window);
// Minimises the window as its title bar's button does: asks the manager to iconify it
// (WM_CHANGE_STATE).
bool Iconify(unsigned long window);
// A left click at a point of the screen, on whatever window is there: nothing is raised
// first.
bool ClickOnScreen(QPoint global);

} // namespace xcbtest
