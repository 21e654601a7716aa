#pragma once
// Window helpers of the workstation's forms.

#include <QRect>
#include <QSize>

class QAbstractButton;
class QButtonGroup;
class QEvent;
class QWidget;

namespace ws {

// Repaints every top-level window, so that a start-up picture drawn over them goes.
void InvalidateScreen();

// Shows or hides the window's close button (the window must be top-level). Calling it
// twice with the same value changes nothing the second time.
void EnableCloseButton(QWidget& window, bool enable);

// Minimises every shown window of the program: minimising one of its forms minimises the
// whole program.
void MinimizeApplication();
// Restores every shown window of the program that is minimised (a maximised one comes
// back maximised): restoring one of its forms restores the whole program.
void RestoreApplication();
// For a main window's change event: its minimising minimises the program, its restoring
// (from minimised) restores it.
void FollowProgramWindowState(const QWidget& window, const QEvent& event);

// The frame rectangle of a window of frame size `frame` centred on the frame rectangle
// `owner`, then moved to lie inside `available` (and cut to its size where it is larger).
QRect PlaceCentred(QSize frame, const QRect& owner, const QRect& available);

// Centres a top-level window on its owner's window (its parent's window; the screen's
// available area without one) and keeps it inside the available area of the owner's
// screen, shrinking it where it is larger. Before the window was ever shown its frame is
// taken as thick as the owner's.
void CentreOnOwner(QWidget& window);
// Moves a top-level window back inside the available area of its screen, if it reaches
// beyond it, shrinking it where it is larger.
void KeepOnScreen(QWidget& window);

// The index-th button of a radio group, nullptr when there is none.
QAbstractButton* RadioGroupButton(QButtonGroup& group, int index);

} // namespace ws
