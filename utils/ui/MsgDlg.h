#pragma once
// The message dialog through which both programs put every message before the user:
// Russian captions, a system icon by message kind, a row of buttons chosen by a button
// set, sized to its text and centred on the screen, above the window it belongs to. The routines
// return the modal result of the button that closed it (ModalResult.h); the window's close box
// gives mrCancel. In a non-interactive run (DialogMode.h) the message goes to the sink and the
// answer is DefaultResult(): the result of the button Enter would press, the first one
// of the row other than "Помощь", or mrCancel when there is none.

#include "utils/ModalResult.h"
#include "utils/UserMessage.h"
#include "utils/ui/BitBtn.h"
#include "utils/ui/MsgDlgLayout.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace utils {

struct MsgDlgButtonInfo
{
    const char* caption; // UTF-8
    TBitBtnKind kind;
    int modalResult; // mrNone for "Помощь", which shows help
    int width;
};
// One entry per bit of the button set.
const std::array<MsgDlgButtonInfo, 11>& MsgDlgButtonTable();

// The identifier of the kind's system icon (SystemIcons.h), 0 for none.
int MsgDlgKindIcon(int kind);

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
    // The button Enter presses as the dialog opens (a bit of the set), in place of the
    // first of the row. A run without a user still answers with the first: programs
    // driven by scripts rely on that answer.
    void SetDefaultButton(TMsgDlgButtons bit);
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

// Shows a message in the message dialog (or, in a non-interactive run, passes its text
// to the sink and answers with the default result). With an owner (the one a MessageOwner
// names) the dialog belongs to the owner's window: the window manager keeps it above that
// window; like every modal window it stays on top while another window of the program does
// (ModalStacking.h).
int ShowMsgDlgForm(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                   int helpContext = 0);
// The same with `defaultButton` (one bit of `buttons`) as the answer Enter gives as the
// dialog opens, for a question whose first button would be the risky answer.
// Non-interactively it answers as ShowMsgDlgForm does.
int ShowMsgDlgFormDefault(const QString& caption, const QString& message, int kind,
                          TMsgDlgButtons buttons, TMsgDlgButtons defaultButton);

// While it lives, the messages shown through the message dialog belong to `owner`'s window
// (plain code's messages too, whatever presenter shows them). Scopes nest.
class MessageOwner
{
public:
    explicit MessageOwner(QWidget* owner);
    ~MessageOwner();
    MessageOwner(const MessageOwner&) = delete;
    MessageOwner& operator=(const MessageOwner&) = delete;

    // The innermost live owner, nullptr when there is none (or it was destroyed).
    static QWidget* Current();

private:
    QPointer<QWidget> previous_;
};

// MsgDlg (utils/UserMessage.h) for a message that belongs to a form.
int MsgDlgOwned(QWidget* owner, const QString& message, int kind, TMsgDlgButtons buttons,
                int helpContext = 0);

// Makes the message dialog the presenter of every message of plain code
// (utils/UserMessage.h) and keeps every modal window above the program's stay-on-top
// windows (ModalStacking.h): called once by each program with windows as it starts.
void InstallMessageDialog();

} // namespace utils
