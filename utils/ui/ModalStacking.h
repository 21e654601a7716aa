#pragma once
// Where the program's modal windows stand. A window that stays on top (the events log, the
// colour-legend editor, a notice) stands above every ordinary window, and so above a modal
// dialog that belongs to an ordinary window: the dialog would open under it and the program
// would look hung, every click refused by the dialog's modality. So every modal window the
// program shows stays on top itself while any window of the program stays on top, and
// belongs to its own owner (or, where the owner does not stay on top, to the program as a
// whole): minimising another window never hides it.

class QWidget;

namespace utils {

// Whether a shown top-level window of the program other than `except` stays on top.
bool AnyOtherWindowStaysOnTop(const QWidget* except);

// Makes every modal window of the program stay on top, whatever its own windows do: for a
// program whose windows may lie under another program's window that stays on top, which
// it cannot see.
void KeepModalsAlwaysOnTop(bool on = true);

// Whether a modal window is to stay on top: always (above), or while another window of
// the program stays on top.
bool ModalMustStayOnTop(const QWidget& window);

// Gives a top-level window that is about to show modally the stay-on-top hint when another
// window of the program has it (or always, above). Called before the show (RunModalDialog
// does so).
void KeepModalAboveStayOnTop(QWidget& window);

// Gives a shown modal window the stay-on-top hint, when it has not got it, for a window
// about to show that must not cover it (a notice).
void PutModalOnTop(QWidget& modal);

// Watches the whole application: a modal window shown by any other path (a dialog Qt opens
// on its own, such as the print dialog of a preview or a file dialog's message) gets the
// stay-on-top hint by the same rule as it shows; every modal window that stays on top and
// is owned by a window that does not belongs to the program instead. A modal window that
// belongs to no window of the program gives the activation back to the window it was
// opened from as it closes (ModalOwnerReturn.h): the one the user was working in as it
// showed (WorkingWindow.h), also when a menu or a modal window just closed had the focus.
// Installed once; later calls do nothing.
void InstallModalStacking();

} // namespace utils
