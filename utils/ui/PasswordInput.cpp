/*
 * Lays out the password dialog in dialog units of its form font and hands out the typed password
 * only as scrambled code page 1251 bytes. GetAveCharSize and MulDiv turn the unit layout into
 * pixels. A proxy style swaps the echo character of the edit. InputPassword writes to the
 * non-interactive sink when there is no widget application; otherwise it runs the form modally,
 * scrambles the text on "ОК" and clears the edit.
 */
#include "utils/ui/PasswordInput.h"

#include "platform/Cp1251.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogFont.h"
#include "utils/ui/DialogMode.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include <cstdlib>

namespace utils {

QSize GetAveCharSize(const QFontMetrics& metrics)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Integer division truncates: letters totalling 364 px give an average width of 7.
    return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

QSize GetAveCharSize(const QFont& font)
{
    return GetAveCharSize(QFontMetrics(font));
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product of two ints cannot overflow.
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    // Rounds the magnitudes and then applies the sign, so halves go away from zero: MulDiv(5, 1,
    // 2) = (5 + 1) / 2 = 3, and MulDiv(−5, 1, 2) = −3.
    const bool negative = (product < 0) != (c < 0);
    const long long quotient = (std::llabs(product) + half) / std::llabs(c);
    return int(negative ? -quotient : quotient);
}

namespace {

// Shows the caller's character in place of each typed one.
class PasswordCharStyle : public QProxyStyle
{
public:
    explicit PasswordCharStyle(QChar passwordChar) : passwordChar_(passwordChar) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // QLineEdit asks for this hint to get the character it draws in Password echo mode.
        if (hint == SH_LineEdit_PasswordCharacter)
            return passwordChar_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar passwordChar_;
};

} // namespace

TPasswordForm::TPasswordForm(const QString& caption, const QString& prompt, QChar passwordChar)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setFont(DialogFormFont());
    const QSize unit = GetAveCharSize(font());
    // Example: with an average width of 7 and a height of 16, h(180) = MulDiv(180, 7, 4) = 315 and
    // v(63) = MulDiv(63, 16, 8) = 126.
    const auto h = [&](int v) { return MulDiv(v, unit.width(), 4); };
    const auto v = [&](int value) { return MulDiv(value, unit.height(), 8); };

    setWindowTitle(caption);
    setFixedSize(h(180), v(63));

    label_ = new QLabel(prompt, this);
    label_->move(h(8), v(8));
    label_->adjustSize();

    edit_ = new QLineEdit(this);
    edit_->setGeometry(h(8), v(19), h(164), edit_->sizeHint().height());
    auto* style = new PasswordCharStyle(passwordChar);
    // QWidget::setStyle does not take ownership, so the edit is made the style's parent and
    // deletes it.
    style->setParent(edit_);
    edit_->setStyle(style);
    // The style's character only shows in Password echo mode.
    edit_->setEchoMode(QLineEdit::Password);

    const int buttonTop = v(41);
    ok_ = new QPushButton(QStringLiteral("ОК"), this);
    ok_->setGeometry(h(38), buttonTop, h(50), v(14));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(mrOk); });

    cancel_ = new QPushButton(QStringLiteral("Отменить"), this);
    cancel_->setGeometry(h(92), buttonTop, h(50), v(14));
    // Focus on "Отменить" does not make it the default, so Enter still answers "ОК".
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { done(mrCancel); });

    edit_->setFocus();
}

void TPasswordForm::reject()
{
    // Closing yields mrCancel rather than QDialog's Rejected, the same value the button gives.
    done(mrCancel);
}

QByteArray InputPassword(const QString& caption, const QString& prompt, QChar passwordChar)
{
    // Built before the branch because both the sink and RunModalDialog take it.
    const QString text = caption + QLatin1String(": ") + prompt +
                         QLatin1String(" => (ввод пароля невозможен, отменено)");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        WriteNonInteractive(text);
        return {};
    }
    TPasswordForm form(caption, prompt, passwordChar);
    if (RunModalDialog(form, mrCancel, text) != mrOk)
        return {};
    const QByteArray scrambled = ScrambleText(platform::ToCp1251(form.Edit()->text()));
    // Clears the edit so the typed text does not stay in the widget for the rest of the form's
    // life.
    form.Edit()->clear();
    return scrambled;
}

} // namespace utils
