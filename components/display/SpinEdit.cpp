#include "components/display/SpinEdit.h"

#include "utils/ui/MsgDlg.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>

namespace display {

namespace {

constexpr int kBorderHeight = 1;

void ShowInputError(QWidget* parent, const QString& caption, const QString& text)
{
    Q_UNUSED(parent);
    utils::MsgDlgCaption(caption, text, utils::mtError, utils::mbOK);
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The characters a key press types; Delete types nothing, it edits.
QString TypedText(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        return {};
    return event->text();
}

} // namespace

int SpinEditMinHeight(int systemFontHeight, int fontHeight, int borderHeight)
{
    return fontHeight + std::min(systemFontHeight, fontHeight) / 4 + 4 * borderHeight + 2;
}

QRect SpinButtonGeometry(QSize control, int buttonWidth, bool ctl3D)
{
    // The 3-D frame is two pixels wide; the button keeps one pixel clear of it.
    if (ctl3D)
        return QRect(control.width() - buttonWidth - 3, 2, buttonWidth, control.height() - 5);
    return QRect(control.width() - buttonWidth, 0, buttonWidth, control.height());
}

TSpinEdit::TSpinEdit(QWidget* parent) : QLineEdit(parent)
{
    rules_.DecimalSeparator = QLocale().decimalPoint().at(0);
    button_ = new TSpinButton(this);
    button_->SetFocusControl(this);
    connect(button_, &TSpinButton::OnUpClick, this, [this](QObject* s) { UpClick(s); });
    connect(button_, &TSpinButton::OnDownClick, this, [this](QObject* s) { DownClick(s); });
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT OnChange(this); });
    reportError_ = [this](const QString& caption, const QString& text) {
        ShowInputError(this, caption, text);
    };
    beep_ = [] { QApplication::beep(); };
    setText(QStringLiteral("0"));
    PlaceButton();
}

TSpinEdit::~TSpinEdit() = default;

std::optional<double> TSpinEdit::TypedValue() const
{
    return rules_.Read(text());
}

double TSpinEdit::Value()
{
    if (const auto value = TypedValue())
        return *value;
    // Refused, never read as some other number: the text shows the value in force again.
    reportError_(QStringLiteral("Ошибка ввода"), rules_.RefusalText(text()));
    setText(FormatGeneralNumber(accepted_, rules_.DecimalSeparator));
    return accepted_;
}

std::optional<double> TSpinEdit::ConfirmedValue()
{
    if (!TypedValue()) {
        Value(); // the message, and the text back to the accepted value
        return std::nullopt;
    }
    SetValue(*TypedValue());
    return accepted_;
}

void TSpinEdit::ConfirmTypedText()
{
    if (text() != FormatGeneralNumber(accepted_, rules_.DecimalSeparator))
        SetValue(Value());
}

void TSpinEdit::SetValue(double value)
{
    // A value the text cannot show keeps the one in force (the text shows it again).
    accepted_ = rules_.AcceptableValue(value).value_or(accepted_);
    setText(FormatGeneralNumber(accepted_, rules_.DecimalSeparator));
}

void TSpinEdit::SetEditorEnabled(bool enabled)
{
    rules_.EditorEnabled = enabled;
    ApplyEditing();
}

void TSpinEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ApplyEditing();
}

void TSpinEdit::ApplyEditing()
{
    // The line edit's own read-only mode keeps paste, cut, drops, deletion and undo out
    // while typing is refused; the text is still set by SetValue.
    QLineEdit::setReadOnly(readOnly_ || !rules_.EditorEnabled);
}

void TSpinEdit::SetCtl3D(bool ctl3D)
{
    if (ctl3D == ctl3D_)
        return;
    ctl3D_ = ctl3D;
    PlaceButton();
}

int TSpinEdit::GetMinHeight() const
{
    const QFontMetrics system(QApplication::font());
    const QFontMetrics own(font());
    return SpinEditMinHeight(system.height(), own.height(), kBorderHeight);
}

void TSpinEdit::UpClick(QObject*)
{
    if (readOnly_) {
        Beep();
        return;
    }
    ConfirmTypedText();
    SetValue(rules_.StepUp(accepted_));
    Q_EMIT OnIncrement(this);
}

void TSpinEdit::DownClick(QObject*)
{
    if (readOnly_) {
        Beep();
        return;
    }
    ConfirmTypedText();
    SetValue(rules_.StepDown(accepted_));
    Q_EMIT OnDecrement(this);
}

void TSpinEdit::Beep()
{
    if (beep_)
        beep_();
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT OnKeyDown(this, event->key(), event->modifiers());
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->key() == Qt::Key_Up)
            UpClick(this);
        else
            DownClick(this);
        event->accept();
        return;
    }

    const QString typed = TypedText(event);
    for (const QChar c : typed) {
        if (!IsValidChar(c)) {
            Beep();
            event->accept();
            return;
        }
    }
    if (IsEnter(event->key())) {
        // Enter confirms on release; the edit itself never sees it.
        Q_EMIT OnKeyPress(this, QChar(13));
        event->accept();
        return;
    }
    if (typed.size() == 1)
        Q_EMIT OnKeyPress(this, typed.at(0));
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) {
        if (IsEnter(event->key())) {
            SetValue(Value());
            setCursorPosition(0);
            deselect();
        } else if (event->key() == Qt::Key_Escape) {
            setText(FormatGeneralNumber(accepted_, rules_.DecimalSeparator));
        }
    }
    Q_EMIT OnKeyUp(this, event->key(), event->modifiers());
    QLineEdit::keyReleaseEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    for (const QChar c : event->commitString()) {
        if (!IsValidChar(c)) {
            Beep();
            event->accept();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Focus that came by keyboard selects everything, focus from a click keeps the caret.
    if (autoSelect_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton) &&
        event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving for another control confirms the text; a popup menu or another window
    // taking the activation does not.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        SetValue(Value());
    QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    const int minHeight = GetMinHeight();
    if (height() < minHeight) {
        // A visible edit gets the resize to its least height at once and places its
        // button there; a hidden one only later, so the button follows the new size now.
        resize(width(), minHeight);
        PlaceButton();
        return;
    }
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TSpinEdit::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    PlaceButton();
}

void TSpinEdit::PlaceButton()
{
    button_->setGeometry(SpinButtonGeometry(size(), button_->width(), ctl3D_));
    // Keep the text clear of the button.
    setTextMargins(0, 0, button_->width() + 2, 0);
}

} // namespace display
