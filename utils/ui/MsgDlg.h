#pragma once
// The message dialog through which both programs put every message before the user:
// Russian captions, a system icon by message kind, a row of buttons chosen by a button
// set, sized to its text and centred on the screen. The routines return the modal
// result of the button that closed it (ModalResult.h); the window's close box gives
// mrCancel. In a non-interactive run (DialogMode.h) the message goes to the sink and the
// answer is DefaultResult(): the result of the button Enter would press, the first one
// of the row other than "Помощь", or mrCancel when there is none.

#include "utils/ui/BitBtn.h"
#include "utils/ModalResult.h"
#include "utils/ui/MsgDlgLayout.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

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

struct MsgDlgButtonInfo
{
    const char* caption; // UTF-8
    TBitBtnKind kind;
    int modalResult; // mrNone for "Помощь", which shows help
    int width;
};
// One entry per bit of the button set.
const std::array<MsgDlgButtonInfo, 11>& MsgDlgButtonTable();

// The window caption used for a kind when the caller gives none ("" for 4 and above;
// kind 4 takes the application's title instead).
QString MsgDlgKindCaption(int kind);
// The identifier of the kind's system icon (SystemIcons.h), 0 for none.
int MsgDlgKindIcon(int kind);

// The result of the button Enter presses as the dialog opens: the first of the set
// other than "Помощь"; mrCancel when there is none.
int MsgDlgDefaultResult(TMsgDlgButtons buttons);
// The line written for a message answered non-interactively: caption, message (line
// breaks shown as " | ") and the caption of the answering button.
QString MsgDlgNonInteractiveText(const QString& caption, const QString& message,
                                 TMsgDlgButtons buttons);

// Shows the help topic of a help context ("Помощь" button). By default nothing is shown.
void SetMsgDlgHelpHandler(std::function<void(int helpContext)> handler);

class TMsgDlgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMsgDlgForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return windowTitle(); }
    void SetMessageText(const QString& message);
    void SetDialogType(int kind);
    void SetHelpContext(int helpContext) { helpContext_ = helpContext; }
    void CreateButtons(TMsgDlgButtons buttons);
    void ArrangeButtons();

    int DialogType() const { return dialogType_; }
    const QIcon& Icon() const { return icon_; }
    const MsgDlgLayout& Layout() const { return layout_; }
    const std::vector<TBitBtn*>& Buttons() const { return buttons_; }
    // The button of a set bit, nullptr when the set has no such button.
    TBitBtn* ButtonOf(TMsgDlgButtons bit) const;
    int DefaultResult() const { return MsgDlgDefaultResult(buttonSet_); }
    QString NonInteractiveText() const;

    void ButtonClick(TBitBtn* sender);
    void reject() override; // the close box

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MsgDlgLayout layout_;
    QString message_;
    int dialogType_ = -1;
    QIcon icon_;
    int helpContext_ = 0;
    TMsgDlgButtons buttonSet_ = 0;
    std::vector<TBitBtn*> buttons_;
};

int MsgDlgCaption(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                  int helpContext = 0);
int MsgDlg(const QString& message, int kind, TMsgDlgButtons buttons, int helpContext = 0);

} // namespace utils
