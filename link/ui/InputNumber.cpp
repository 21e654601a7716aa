/*
 * Builds and runs the number dialog. The constructor places a prompt, a spin edit bounded by
 * minimum and maximum, and the two buttons in dialog units of the form's font. InputNumber runs
 * the form through utils::RunModalDialog and returns EnteredValue only when the result is mrOk,
 * otherwise the value it was given. Escape and the close button go through reject, which ends the
 * dialog with mrCancel like the cancel button.
 */
#include "link/ui/InputNumber.h"

#include "components/display/SpinEdit.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/PasswordInput.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace zuk {

TInputNumberForm::TInputNumberForm(const QString& caption, const QString& prompt, int value,
                                   int increment, int maximum, int minimum)
    : minimum_(minimum), maximum_(maximum)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const QSize unit = utils::GetAveCharSize(font());
    // h scales horizontal dialog units by a quarter of the average character width, and v scales
    // vertical ones by an eighth of its height. With an average character of 8 by 16, h(180) is
    // 360 and v(63) is 126.
    auto h = [&](int v) { return utils::MulDiv(v, unit.width(), 4); };
    auto v = [&](int y) { return utils::MulDiv(y, unit.height(), 8); };
    setFixedSize(h(180), v(63));

    label_ = new QLabel(prompt, this);
    label_->move(h(8), v(8));
    label_->adjustSize();

    edit_ = new display::TSpinEdit(this);
    edit_->SetMinValue(minimum);
    edit_->SetMaxValue(maximum);
    edit_->SetIncrement(increment);
    edit_->SetValue(value);
    // The edit shares the label's left edge and takes its own minimum height.
    edit_->setGeometry(label_->x(), v(19), h(164), edit_->GetMinHeight());

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(h(38), v(41), h(50), v(14));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(utils::mrOk); });
    cancel_ = new QPushButton(QStringLiteral("Отменить"), this);
    cancel_->setGeometry(h(92), v(41), h(50), v(14));
    connect(cancel_, &QPushButton::clicked, this, [this] { done(utils::mrCancel); });
    // The spin edit keeps Enter to itself; in this dialog Enter is the default button's.
    connect(edit_, &display::TSpinEdit::OnKeyPress, this, [this](display::TSpinEdit*, QChar key) {
        // Character 13 is a carriage return; while OK is disabled, Enter does nothing.
        if (key == QChar(13) && ok_->isEnabled())
            ok_->click();
    });

    // Centred on the primary screen's free area; without a screen the position is left as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TInputNumberForm::EnteredValue() const
{
    // The spin value may be fractional or out of bounds: 7.6 with a maximum of 5 gives 5, and 2.5
    // rounds to 3.
    const double value = std::round(edit_->Value());
    return static_cast<int>(std::clamp(value, double(minimum_), double(maximum_)));
}

void TInputNumberForm::reject()
{
    done(utils::mrCancel);
}

int InputNumber(const QString& caption, const QString& prompt, int value, int increment,
                int maximum, int minimum)
{
    TInputNumberForm form(caption, prompt, value, increment, maximum, minimum);
    // For example, caption "Период", prompt "Секунды" and value 10 give "Период: Секунды [10]".
    const QString text = caption + QStringLiteral(": ") + prompt + QStringLiteral(" [") +
                         QString::number(value) + QStringLiteral("]");
    if (utils::RunModalDialog(form, utils::mrCancel, text) != utils::mrOk)
        return value;
    return form.EnteredValue();
}

} // namespace zuk
