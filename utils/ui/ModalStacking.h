#pragma once
// Where the program's modal windows stand. A window that stays on top (the events log, the
// colour-legend editor, a notice) stands above every ordinary window, and so above a modal
// dialog that belongs to an ordinary window: the dialog would open under it and the program
// would look hung, every click refused by the dialog's modality. So every modal window the
// program shows stands above them while any window of the program stays on top: it stays on
// top itself, or, shown by a path that did not say so beforehand, it belongs to such a window.

class QWidget;

namespace utils {

// Whether a shown top-level window of the program other than `except` stays on top.
bool AnyOtherWindowStaysOnTop(const QWidget* except);

// Gives a top-level window that is about to show modally the stay-on-top hint when another
// window of the program has it. Called before the show (RunModalDialog does so).
void KeepModalAboveStayOnTop(QWidget& window);

// Gives a shown modal window the stay-on-top hint, when it has not got it, for a window
// about to show that must not cover it (a notice).
void PutModalOnTop(QWidget& modal);

// Watches the whole application: a modal window shown by any other path (a dialog Qt opens
// on its own, such as a file dialog's question) is made transient for a window that stays
// on top as it shows, so that the window manager keeps it above that window. Installed
// once; later calls do nothing.
void InstallModalStacking();

} // namespace utils
