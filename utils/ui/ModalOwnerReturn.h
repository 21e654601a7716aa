#pragma once
// The window that opened a modal window gets the activation back when the modal window
// closes. A window manager gives it back to a modal's owner (its transient-for window)
// only; a modal window that names none (one that belongs to the program as a whole, see
// ModalStacking.h) would leave it to whichever window had it before, another program's
// window when the user went there and came back, raised over the program.

class QWidget;
class QWindow;

namespace utils {

// When `modal` hides while it is the active window, `opener` (still shown) is raised and
// activated. Holds for every later close of `modal` too, until called again: a null
// `opener` ends it.
void ReturnActivationOnClose(QWidget& modal, QWindow* opener);

} // namespace utils
