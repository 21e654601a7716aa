#pragma once
// Where the program's modal windows stand. A window that stays on top (the events log, the
// colour-legend editor, a notice) stands above every ordinary window, and so above a modal
// dialog that belongs to an ordinary window: the dialog would open under it and the program
// would look hung, every click refused by the dialog's modality. So every modal window the
// program shows stays on top itself while any other window of the program does.

class QWidget;

namespace utils {

// Whether a shown top-level window of the program other than `except` stays on top.
bool AnyOtherWindowStaysOnTop(const QWidget* except);

// Gives a top-level window that is about to show modally the stay-on-top hint when another
// window of the program has it. Called before the show (RunModalDialog does so).
void KeepModalAboveStayOnTop(QWidget& window);

// Watches the whole application: a modal window shown by any path (a dialog Qt opens on
// its own, such as a file dialog's question) gets the hint as it shows. Installed once;
// later calls do nothing.
void InstallModalStacking();

} // namespace utils
