#pragma once
// How plain code puts a message before the user without knowing of any window: a
// message kind, a caption, a text and a set of buttons; the answer is the modal result of
// the button that closed it (ModalResult.h). A program with windows installs the message
// dialog as the presenter (utils/ui/MsgDlg.h); until one is installed, the message goes
// to standard error and the answer is the default one: the result of the button Enter
// would press, the first of the set other than "Помощь", or mrCancel when there is none.

#include "utils/ModalResult.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace utils {

// Message kinds.
constexpr int mtWarning = 0;
constexpr int mtError = 1;
constexpr int mtInformation = 2;
constexpr int mtConfirmation = 3;
constexpr int mtCustom = 4;

// Button sets: one bit per button, in the order the buttons appear.
using TMsgDlgButtons = quint16;
constexpr TMsgDlgButtons mbYes = 1 << 0;
constexpr TMsgDlgButtons mbNo = 1 << 1;
constexpr TMsgDlgButtons mbOK = 1 << 2;
constexpr TMsgDlgButtons mbCancel = 1 << 3;
constexpr TMsgDlgButtons mbAbort = 1 << 4;
constexpr TMsgDlgButtons mbRetry = 1 << 5;
constexpr TMsgDlgButtons mbIgnore = 1 << 6;
constexpr TMsgDlgButtons mbAll = 1 << 7;
constexpr TMsgDlgButtons mbNoToAll = 1 << 8;
constexpr TMsgDlgButtons mbYesToAll = 1 << 9;
constexpr TMsgDlgButtons mbHelp = 1 << 10;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;
constexpr int kMsgDlgButtonCount = 11;

// The caption (UTF-8) and the modal result of the button of one bit of a set (0..10);
// "Помощь" has mrNone, as it shows help instead of closing.
const char* MsgDlgButtonCaption(int bit);
int MsgDlgButtonResult(int bit);

// The window caption used for a kind when the caller gives none ("" for 4 and above;
// kind 4 takes the application's title instead).
QString MsgDlgKindCaption(int kind);
// The result of the button Enter presses as the dialog opens: the first of the set
// other than "Помощь"; mrCancel when there is none.
int MsgDlgDefaultResult(TMsgDlgButtons buttons);
// The line written for a message answered without a window: caption, message (line
// breaks shown as " | ") and the caption of the answering button.
QString MsgDlgNonInteractiveText(const QString& caption, const QString& message,
                                 TMsgDlgButtons buttons);

// Shows a message and returns the modal result; an empty caption takes the kind's.
int MsgDlgCaption(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                  int helpContext = 0);
int MsgDlg(const QString& message, int kind, TMsgDlgButtons buttons, int helpContext = 0);

// What shows a message: the message dialog in a program with windows. Installing an
// empty presenter restores the default; the one replaced is returned.
using MessagePresenter = std::function<int(const QString& caption, const QString& message, int kind,
                                           TMsgDlgButtons buttons, int helpContext)>;
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

} // namespace utils
