#pragma once
// How the modal dialogs of the programs (messages, password input) are run. On a desktop
// they are shown and wait for the user. In a headless run (the offscreen or minimal Qt
// platform, CI, a start-up test, ZUK_NONINTERACTIVE=1 in the environment, or a process
// without a widget application) nothing may wait for a user: the dialog's text goes to a
// sink (standard error by default) and the dialog answers with its default result.
// Tests can force either mode and can script the answer of every dialog with a hook.

#include <QString>

#include <functional>

class QDialog;

namespace utils {

enum class MessageDialogMode
{
    Automatic,     // non-interactive on a headless platform or with ZUK_NONINTERACTIVE=1
    Interactive,   // always show (still non-interactive without a widget application)
    NonInteractive // never show
};

void SetMessageDialogMode(MessageDialogMode mode);

// True when dialogs are answered without showing them, by the rules above.
bool IsNonInteractive();

// Receives the text of every dialog answered non-interactively. An empty function
// restores the default, which writes the text and a line break to standard error.
using NonInteractiveSink = std::function<void(const QString& text)>;
void SetNonInteractiveSink(NonInteractiveSink sink);

// Passes a text to the sink.
void WriteNonInteractive(const QString& text);

// When set, replaces the modal show of every dialog in both modes: it gets the filled
// dialog and returns the modal result (it may click the dialog's buttons and return
// dialog.result()). An empty function removes the hook.
using ModalDialogHook = std::function<int(QDialog& dialog)>;
void SetModalDialogHook(ModalDialogHook hook);

// Runs a filled dialog: through the hook when one is set; else, non-interactively,
// passes text to the sink and returns defaultResult; else shows it modally and returns
// its result. The dialog stays on top while another window of the program does
// (ModalStacking.h).
int RunModalDialog(QDialog& dialog, int defaultResult, const QString& text);

} // namespace utils
