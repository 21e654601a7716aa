/*
 * Builds and runs the message dialog. TMsgDlgForm owns a MsgDlgLayout and forwards the caption,
 * text, icon and buttons to it, then re-places the buttons and resets its fixed size and position
 * after each change; paintEvent draws the icon and text lines where the layout puts them.
 * ShowMessage fills a form in a fixed order (caption, text, kind, help context, buttons, default
 * button) and hands it to RunModalDialog. MessageOwner keeps a nested chain of owners through one
 * static QPointer, each scope saving and restoring the previous one.
 */
#include "utils/ui/MsgDlg.h"

#include "utils/ApplicationTitle.h"
#include "utils/ui/DialogFont.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/ModalStacking.h"
#include "utils/ui/SystemIcons.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace utils {

namespace {

// Empty until set; ButtonClick checks it, so "Помощь" then does nothing.
std::function<void(int)> g_helpHandler;

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the layout centres on an assumed 1024×768 rectangle.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// What the window manager's frame and caption bar add to the client size. The real
// frame is known only once the window is shown, so the style's title-bar height stands
// in for the caption bar, with 4-pixel borders.
QSize NonClientSize(const QStyle* style)
{
    const int border = 4;
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

} // namespace

// Built once: the index is the bit position in TMsgDlgButtons, with kind and width taken from
// looks and caption and result from the bit. CreateButtons and ButtonOf rely on that index
// equalling the bit.
const std::array<MsgDlgButtonInfo, 11>& MsgDlgButtonTable()
{
    struct Look
    {
        TBitBtnKind kind;
        int width;
    };
    static const std::array<Look, 11> looks{{
        {TBitBtnKind::bkYes, 75},
        {TBitBtnKind::bkNo, 75},
        {TBitBtnKind::bkOK, 75},
        {TBitBtnKind::bkCancel, 95},
        {TBitBtnKind::bkAbort, 75},
        {TBitBtnKind::bkRetry, 95},
        {TBitBtnKind::bkIgnore, 110},
        {TBitBtnKind::bkAll, 95},
        {TBitBtnKind::bkNo, 110},
        {TBitBtnKind::bkAll, 110},
        {TBitBtnKind::bkHelp, 75},
    }};
    static const std::array<MsgDlgButtonInfo, 11> table = [] {
        std::array<MsgDlgButtonInfo, 11> t{};
        for (int bit = 0; bit < 11; ++bit)
            t[size_t(bit)] = {MsgDlgButtonCaption(bit), looks[size_t(bit)].kind,
                              MsgDlgButtonResult(bit), looks[size_t(bit)].width};
        return t;
    }();
    return table;
}

int MsgDlgKindIcon(int kind)
{
    switch (kind) {
    case mtWarning:
        return IDI_EXCLAMATION;
    case mtError:
        return IDI_HAND;
    case mtInformation:
        return IDI_ASTERISK;
    case mtConfirmation:
        return IDI_QUESTION;
    default:
        return 0;
    }
}

void SetMsgDlgHelpHandler(std::function<void(int)> handler)
{
    g_helpHandler = std::move(handler);
}

// The layout starts from the dialog font, a guessed frame size and the primary screen, so the size
// and position it gives are known before the window is shown.
TMsgDlgForm::TMsgDlgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      layout_(QFontMetrics(DialogFormFont()), QFontInfo(DialogFormFont()).pixelSize(),
              NonClientSize(style()), ScreenRect())
{
    setFont(DialogFormFont());
    setWindowTitle(QString());
    setFixedSize(layout_.ClientSize());
}

void TMsgDlgForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    layout_.SetCaption(caption);
}

void TMsgDlgForm::SetMessageText(const QString& message)
{
    message_ = message;
    layout_.SetMessageText(message);
    ArrangeButtons();
}

void TMsgDlgForm::SetDialogType(int kind)
{
    dialogType_ = kind;
    // The kind supplies a caption only when none was set; ShowMessage sets the caption first, so
    // an empty caption argument gets the kind's caption, or the application title for mtCustom.
    if (windowTitle().isEmpty() && kind >= mtWarning && kind <= mtCustom)
        SetCaption(kind == mtCustom ? utils::ApplicationTitle() : MsgDlgKindCaption(kind));
    icon_ = SystemIcon(MsgDlgKindIcon(kind));
    // The layout reserves room for the icon only when one was found.
    layout_.SetHasIcon(!icon_.isNull());
}

void TMsgDlgForm::CreateButtons(TMsgDlgButtons buttons)
{
    const auto& table = MsgDlgButtonTable();
    for (int bit = 0; bit < int(table.size()); ++bit) {
        // Bits are visited from 0 upward, so the row follows table order, not the order the caller
        // wrote the flags in.
        if (!(buttons & (1u << bit)))
            continue;
        const MsgDlgButtonInfo& info = table[size_t(bit)];
        auto* button = new TBitBtn(this);
        // The tag keeps the bit index so ButtonOf can map a button back to its bit.
        button->SetTag(bit);
        button->SetKind(info.kind);
        button->setText(QString::fromUtf8(info.caption));
        button->SetModalResult(info.modalResult);
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
        buttons_.push_back(button);
        // Only bits below the table size become buttons and reach buttonSet_; higher bits in
        // `buttons` are ignored by DefaultResult and NonInteractiveText too.
        buttonSet_ |= TMsgDlgButtons(1u << bit);
        layout_.AddButton(info.width);
    }
    ArrangeButtons();
    // Enter presses the focused button: the first of the row, as the dialog opens.
    if (!buttons_.empty())
        buttons_.front()->setFocus();
}

void TMsgDlgForm::ArrangeButtons()
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(layout_.ButtonRect(int(i)));
    // The width grows with each button, so the fixed size is reset after every arrangement.
    setFixedSize(layout_.ClientSize());
    move(layout_.FormPos());
}

void TMsgDlgForm::SetDefaultButton(TMsgDlgButtons bit)
{
    // A bit outside the set, or a value with several bits (ButtonOf compares against one shifted
    // bit), finds no button, and the first button keeps the focus.
    TBitBtn* button = ButtonOf(bit);
    if (!button)
        return;
    button->setFocus();
}

TBitBtn* TMsgDlgForm::ButtonOf(TMsgDlgButtons bit) const
{
    for (TBitBtn* button : buttons_)
        if ((1u << button->Tag()) == bit)
            return button;
    return nullptr;
}

QString TMsgDlgForm::NonInteractiveText() const
{
    return MsgDlgNonInteractiveText(windowTitle(), message_, buttonSet_);
}

void TMsgDlgForm::ButtonClick(TBitBtn* sender)
{
    // "Помощь" leaves the dialog open and only passes the help context to the handler.
    if (sender->Kind() == TBitBtnKind::bkHelp) {
        if (g_helpHandler)
            g_helpHandler(helpContext_);
        return;
    }
    done(sender->ModalResult());
}

// The close box gives mrCancel even when the dialog has no Cancel button.
void TMsgDlgForm::reject()
{
    done(mrCancel);
}

void TMsgDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Esc answers "Отменить" when the dialog has it, else the first other cancel button
    // ("Нет", "Нет для всех"); without one it does nothing.
    TBitBtn* target = ButtonOf(mbCancel);
    for (TBitBtn* button : buttons_)
        if (!target && button->IsCancel())
            target = button;
    if (target)
        target->click();
    // Esc is accepted and QDialog's handler skipped in every case, so it never reaches reject():
    // without a cancel button it does nothing.
    event->accept();
}

void TMsgDlgForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    if (!icon_.isNull()) {
        const int size = MsgDlgLayout::kIconSize;
        painter.drawPixmap(layout_.IconPos(), icon_.pixmap(size, size));
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // LinePos gives the top of a line; the ascent is added because drawText places text by its
    // baseline.
    for (int i = 0; i < layout_.LineCount(); ++i) {
        const QPoint pos = layout_.LinePos(i);
        painter.drawText(pos.x(), pos.y() + metrics.ascent(), layout_.Lines()[i]);
    }
}

namespace {

int ShowMessage(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                int helpContext, TMsgDlgButtons defaultButton)
{
    // Without widgets no form can be built, so the caption is chosen as SetDialogType would choose
    // it and the button set's default result is returned directly.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets in this process: nothing can be shown.
        QString shown = caption;
        if (shown.isEmpty())
            shown = kind == mtCustom ? utils::ApplicationTitle() : MsgDlgKindCaption(kind);
        WriteNonInteractive(MsgDlgNonInteractiveText(shown, message, buttons));
        return MsgDlgDefaultResult(buttons);
    }
    // The owner's window: a dialog that belongs to a window is transient for it.
    QWidget* parent = MessageOwner::Current();
    if (parent)
        parent = parent->window();
    TMsgDlgForm form(parent);
    form.SetCaption(caption);
    form.SetMessageText(message);
    form.SetDialogType(kind);
    form.SetHelpContext(helpContext);
    form.CreateButtons(buttons);
    if (defaultButton)
        form.SetDefaultButton(defaultButton);
    // The non-interactive answer comes from the button set alone and ignores SetDefaultButton.
    return RunModalDialog(form, form.DefaultResult(), form.NonInteractiveText());
}

} // namespace

int ShowMsgDlgForm(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                   int helpContext)
{
    return ShowMessage(caption, message, kind, buttons, helpContext, 0);
}

int ShowMsgDlgFormDefault(const QString& caption, const QString& message, int kind,
                          TMsgDlgButtons buttons, TMsgDlgButtons defaultButton)
{
    return ShowMessage(caption, message, kind, buttons, 0, defaultButton);
}

namespace {

// A function-local QPointer becomes null by itself when the owner is destroyed, so Current() never
// returns a dead widget.
QPointer<QWidget>& CurrentOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

// The constructor saves the current owner and the destructor puts it back, so scopes must end in
// reverse order, as stack objects with copying deleted do.
MessageOwner::MessageOwner(QWidget* owner) : previous_(CurrentOwner())
{
    CurrentOwner() = owner;
}

MessageOwner::~MessageOwner()
{
    CurrentOwner() = previous_;
}

QWidget* MessageOwner::Current()
{
    return CurrentOwner();
}

int MsgDlgOwned(QWidget* owner, const QString& message, int kind, TMsgDlgButtons buttons,
                int helpContext)
{
    const MessageOwner scope(owner);
    return MsgDlg(message, kind, buttons, helpContext);
}

void InstallMessageDialog()
{
    // The presenter is ShowMsgDlgForm, so messages from plain code get no default button other
    // than the first of the row.
    SetMessagePresenter(&ShowMsgDlgForm);
    InstallModalStacking();
}

} // namespace utils
