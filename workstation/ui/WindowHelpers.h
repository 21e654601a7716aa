#pragma once
// Window helpers of the workstation's forms.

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

// The index-th button of a radio group, nullptr when there is none.
QAbstractButton* RadioGroupButton(QButtonGroup& group, int index);

} // namespace ws
