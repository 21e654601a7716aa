#pragma once
// The window of the program the user works in: the one that has the focus, or the last
// one that had it and is still on the screen. A modal window chosen from a menu, or shown
// right after another modal window closed, finds none of the program's windows active as
// it shows: the menu or the closed window had the focus, and the window manager has not
// given it to another window yet. The window it was opened from is then the one the user
// worked in before (ModalOwnerReturn.h).

class QWindow;

namespace utils {

// Starts following which of the program's windows has the focus. Installed once per
// application object; later calls do nothing.
void FollowWorkingWindow();

// While the program holds the focus: the window that has it, or, when that is a menu or
// none has it, the last that had it and is still shown and not minimised. A menu and
// `except` never count. Null when the focus is in another program or no such window is
// left.
QWindow* WorkingWindow(const QWindow* except);

} // namespace utils
