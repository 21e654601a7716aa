/*
 * Builds the sensor-properties dialog and checks its correction before closing. The dialog has a
 * title strip with its own X button, a sensor-online check box, a correction spin edit limited to
 * ±kMaxSensorCorrection, and OK and Cancel buttons. The caller runs Fill before showing it. The
 * arrow steps are rounded through MTChange. accept first checks that the text is a number and then
 * that it is in range, and closes only when both checks pass. Cancel and X both reject.
 */
#include "workstation/ui/SensorPropertyDialog.h"

#include "utils/ApplicationTitle.h"
#include "utils/Numeric.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/poll/TSBPropertyEdits.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace ws {

TSensorPropertyDialog::TSensorPropertyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SensorPropertys"));
    setWindowTitle(QStringLiteral("Свойства датчика"));
    setFixedSize(246, 129);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(QStringLiteral("  Свойства датчика"), this);
    title_->setObjectName(QStringLiteral("SensorPropsTitle"));
    title_->setStyleSheet(QStringLiteral("background:#000080; color:white; font-weight:bold;"));
    titleRow->addWidget(title_, 1);
    close_ = new QPushButton(QStringLiteral("X"), this);
    close_->setObjectName(QStringLiteral("SensorPropertysClose"));
    close_->setFixedWidth(22);
    // With auto-default off, giving this button focus does not make it the dialog's default, so
    // Enter cannot be routed to it.
    close_->setAutoDefault(false);
    titleRow->addWidget(close_);
    outer->addLayout(titleRow);

    online_ = new QCheckBox(QStringLiteral("Датчик подключен"), this);
    online_->setObjectName(QStringLiteral("SensorOnline"));
    outer->addWidget(online_);
    auto* mtRow = new QHBoxLayout;
    mtRow->addWidget(new QLabel(QStringLiteral("Смещение температуры:"), this));
    mt_ = new display::TSpinEdit(this);
    mt_->setObjectName(QStringLiteral("MT"));
    mt_->SetIncrement(0.1);
    // The workstation writes decimals with a comma, as the dispatcher types them.
    mt_->SetDecimalSeparator(QLatin1Char(','));
    // The range is symmetric about zero, and the same bound is checked again by TypedCorrection
    // when OK is pressed.
    mt_->SetMinValue(-kMaxSensorCorrection);
    mt_->SetMaxValue(kMaxSensorCorrection);
    mt_->SetDecimals(kCorrectionDecimals);
    mtRow->addWidget(mt_);
    outer->addLayout(mtRow);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("SensorPropertysOK"));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("SensorPropertysCancel"));
    // Neither button becomes the default when it gets focus, so Enter never closes the dialog
    // through them.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Only the arrow steps are rounded here. Typed text is left as typed until OK checks it.
    connect(mt_, &display::TSpinEdit::OnIncrement, this, [this] { MTChange(); });
    connect(mt_, &display::TSpinEdit::OnDecrement, this, [this] { MTChange(); });
}

void TSensorPropertyDialog::Fill(const QString& tsbTitle, int sensor, bool enabled,
                                 double correction)
{
    // The sensor index is zero-based and the label is one-based: sensor 0 shows "Уровень 1".
    title_->setText(QStringLiteral(" Подвеска №%1,  Уровень %2").arg(tsbTitle).arg(sensor + 1));
    online_->setChecked(enabled);
    // A switched-off sensor always shows a correction of 0, whatever value was passed in.
    mt_->SetValue(enabled ? correction : 0.0);
}

void TSensorPropertyDialog::MTChange()
{
    // Rounds the accepted value to one decimal after each step. This keeps repeated 0.1 steps from
    // carrying binary fraction error into the field.
    mt_->SetValue(double(utils::RoundToDigits(1, mt_->AcceptedValue())));
}

std::optional<double> TSensorPropertyDialog::TypedCorrection() const
{
    // An empty TypedValue passes straight through. A number is refused only when its magnitude is
    // larger than the bound, so exactly ±kMaxSensorCorrection is accepted.
    const std::optional<double> v = mt_->TypedValue();
    if (!v || std::abs(*v) > kMaxSensorCorrection)
        return std::nullopt;
    return *v;
}

void TSensorPropertyDialog::accept()
{
    // The two checks give different messages. Text that is no number gets the field's own message
    // through Value(). A number out of range gets a message box. In both cases focus returns to
    // the field and the dialog stays open.
    if (!mt_->TypedValue()) {
        mt_->Value(); // the field says why it refuses the text
        mt_->setFocus();
        return;
    }
    if (!TypedCorrection()) {
        utils::MsgDlgCaption(utils::ApplicationTitle(), CorrectionRangeText(), utils::mtError,
                             utils::mbOK);
        mt_->setFocus();
        return;
    }
    // Reached only with a numeric, in-range correction, so callers can read TypedCorrection after
    // exec() without checking it again.
    QDialog::accept();
}

} // namespace ws
