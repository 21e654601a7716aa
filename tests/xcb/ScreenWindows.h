#pragma once
// The windows of other processes on the test's X server, found by their titles, and a
// user's mouse and keyboard on them through Debian's xdotool (real X input events, as a
// person at the screen makes them).

#include "support/EventWait.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace xcbtest {

struct ScreenWindow
{
    unsigned long id = 0;
    QString title;
    QRect geometry; // on the screen
};

// The mapped top-level windows whose title is `title` (the platform may have added
// " — <program name>").
std::vector<ScreenWindow> FindWindows(const QString& title);
// Waits for one; an empty window (id 0) when none came within the time.
ScreenWindow WaitForWindow(const QString& title, int timeoutMs = testing_support::kPatientWaitMs);

// How many popups (menus, tooltips: windows the window manager never sees) are on the
// screen; a window manager may keep some of its own there.
int MappedPopups();
// Waits until a popup (a menu: a window the window manager never sees) is on the screen.
bool WaitForPopup(int timeoutMs = testing_support::kPatientWaitMs);
// Waits until no popup is on the screen: a menu that has closed has also let go of the
// pointer, so that the next click reaches the window under it.
bool WaitForPopupsGone(int timeoutMs = testing_support::kPatientWaitMs);

// Runs xdotool with these arguments; false when it failed.
bool Xdotool(const QStringList& arguments);
// A click of `button` (1 left, 3 right) at `pos` inside the window.
bool ClickAt(const ScreenWindow& window, QPoint pos, int button = 1);
// Gives the window the keyboard, then sends keys ("Return", "Down") or types text.
bool SendKeys(const ScreenWindow& window, const QStringList& keys);
// Keys to whatever has the keyboard now (an open menu, which holds it).
bool SendKeys(const QStringList& keys);
bool TypeInto(const ScreenWindow& window, const QString& text);

} // namespace xcbtest
