/*
 * Builds the settings panel as a raised frame and reads its values back. The frame is built from
 * top to bottom: title bar, alarm groups, printing group and buttons. Fill loads a SettingsValues
 * with filling_ set, so the margin edits' change signals neither mark the panel changed nor couple
 * the margins. After that, a click on a check box or a margin change sets changed_. A left or
 * right margin change may also rewrite the opposite margin through KeepMarginSum. Values reads
 * everything back, or nothing when a margin is not confirmed. OK emits Accepted; Cancel and X both
 * emit Cancelled, with a flag that tells them apart.
 */
#include "workstation/ui/SettingsPanel.h"

#include "components/display/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace ws {

TSettingsPanel::TSettingsPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 6);
    buildTitleBar(*outer);
    buildAlarmGroups(*outer);
    buildPrintingGroup(*outer);
    buildButtons(*outer);
    // The panel starts hidden; its owner shows it.
    hide();
}

void TSettingsPanel::buildTitleBar(QVBoxLayout& outer)
{
    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("  Панель установок"), this);
    title->setObjectName(QStringLiteral("SettingsPanelTitle"));
    // Without auto-fill, the palette's Window colour set below would not paint the label's
    // background.
    title->setAutoFillBackground(true);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);
    title->setMinimumHeight(20);
    bar->addWidget(title, 1);
    close_ = new QPushButton(QStringLiteral("X"), this);
    close_->setObjectName(QStringLiteral("SettingsPanelClose"));
    close_->setFixedSize(20, 20);
    bar->addWidget(close_);
    outer.addLayout(bar);
}

// The group box owns the returned layout, and the box itself goes into `outer` in call order.
QVBoxLayout* TSettingsPanel::group(QVBoxLayout& outer, const QString& caption)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QVBoxLayout(box);
    outer.addWidget(box);
    return layout;
}

void TSettingsPanel::buildAlarmGroups(QVBoxLayout& outer)
{
    QVBoxLayout* sound = group(outer, QStringLiteral("Аварийная сигнализация через динамик:"));
    speakerTA_ =
        checkBox(QStringLiteral("Speaker_TA"),
                 QStringLiteral("Температурный режим ..........................................."));
    speakerHA_ = checkBox(QStringLiteral("Speaker_HA"),
                          QStringLiteral("Неисправности ЗУК, подвесок, датчиков .........."));
    sound->addWidget(speakerTA_);
    sound->addWidget(speakerHA_);
    QVBoxLayout* blocking = group(outer, QStringLiteral("Блокирование аварийной сигнализации:"));
    interfaceAlarmOff_ =
        checkBox(QStringLiteral("InterfaceAlarmOff"),
                 QStringLiteral("Отсутствие и ошибки интерфейса с ЗУК ..........."));
    deviceAlarmOff_ =
        checkBox(QStringLiteral("DeviceAlarmOff"),
                 QStringLiteral("Неисправности ЗУК ............................................."));
    blocking->addWidget(interfaceAlarmOff_);
    blocking->addWidget(deviceAlarmOff_);
    QVBoxLayout* system = group(outer, QStringLiteral("Системные установки:"));
    closeDisabled_ =
        checkBox(QStringLiteral("cbCloseDisabled"),
                 QStringLiteral("Запретить закрытие программы ........................"));
    system->addWidget(closeDisabled_);
}

void TSettingsPanel::buildPrintingGroup(QVBoxLayout& outer)
{
    QVBoxLayout* printing = group(outer, QStringLiteral("Печать отчётов:"));
    auto* margins = new QGridLayout;
    left_ = marginBox(QStringLiteral("PageLeftMargin"), 0, kMaxSideMargin);
    right_ = marginBox(QStringLiteral("PageRightMargin"), 0, kMaxSideMargin);
    top_ = marginBox(QStringLiteral("PageTopMargin"), kMinTopMargin, kMaxTopMargin);
    bottom_ = marginBox(QStringLiteral("PageBottomMargin"), kMinTopMargin, kMaxTopMargin);
    margins->addWidget(new QLabel(QStringLiteral("Поле слева:"), this), 0, 0);
    margins->addWidget(left_, 0, 1);
    margins->addWidget(new QLabel(QStringLiteral("Поле справа:"), this), 0, 2);
    margins->addWidget(right_, 0, 3);
    margins->addWidget(new QLabel(QStringLiteral("Поле сверху:"), this), 1, 0);
    margins->addWidget(top_, 1, 1);
    margins->addWidget(new QLabel(QStringLiteral("Поле снизу:"), this), 1, 2);
    margins->addWidget(bottom_, 1, 3);
    printing->addLayout(margins);
    coloredPrint_ =
        checkBox(QStringLiteral("ColoredPrint"),
                 QStringLiteral("Цветная печать отчётов ......................................."));
    printing->addWidget(coloredPrint_);
}

void TSettingsPanel::buildButtons(QVBoxLayout& outer)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("SettingsOK"));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("SettingsCancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    outer.addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TSettingsPanel::Accepted);
    // Cancel and the title's X lead to the same signal, and its argument tells the receiver which
    // one was used.
    connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT Cancelled(false); });
    connect(close_, &QPushButton::clicked, this, [this] { Q_EMIT Cancelled(true); });
}

QCheckBox* TSettingsPanel::checkBox(const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft); // the box after its dotted caption
    // Uses clicked rather than toggled, because setChecked in Fill does not emit clicked and so
    // cannot mark the panel changed.
    connect(box, &QCheckBox::clicked, this, [this] { changed_ = true; });
    return box;
}

display::TSpinEdit* TSettingsPanel::marginBox(const QString& name, int low, int high)
{
    auto* edit = new display::TSpinEdit(this);
    edit->setObjectName(name);
    // The workstation writes decimals with a comma; either separator is read. The settings
    // file keeps whole millimetres, so a decimal is refused.
    edit->SetDecimalSeparator(QLatin1Char(','));
    edit->SetDecimals(0);
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    // Every margin edit reports through PageMarginChange. Top and bottom only mark the panel
    // changed there, while left and right also adjust each other.
    connect(edit, &display::TSpinEdit::OnChange, this, [this, edit] { PageMarginChange(edit); });
    return edit;
}

void TSettingsPanel::PageMarginChange(display::TSpinEdit* changed)
{
    // Fill is setting values, so its changes neither count as edits nor trigger margin coupling.
    if (filling_)
        return;
    changed_ = true;
    // Only the left and right margins are paired. For top and bottom, `other` stays null and the
    // method stops after setting changed_.
    display::TSpinEdit* other = changed == left_ ? right_ : changed == right_ ? left_ : nullptr;
    // Text being typed that is not a number yet changes nothing else.
    const std::optional<double> typed = changed->TypedValue();
    if (!other || !typed)
        return;
    // The opposite margin is read as typed when its text is a number, otherwise as its last
    // accepted value. Either way it is truncated toward zero, so 12.9 becomes 12.
    const int otherValue = int(std::trunc(other->TypedValue().value_or(other->AcceptedValue())));
    const int kept = KeepMarginSum(int(std::trunc(*typed)), otherValue);
    // Only a result that differs is written, so an edit that already satisfies KeepMarginSum
    // leaves the other field and its cursor alone.
    if (kept != otherValue) {
        // Blocking the other edit's signals stops its OnChange from calling PageMarginChange again
        // and adjusting this edit in return.
        const QSignalBlocker block(other);
        other->SetValue(kept);
    }
}

void TSettingsPanel::Fill(const SettingsValues& v)
{
    filling_ = true;
    speakerTA_->setChecked(v.Speaker_TA);
    speakerHA_->setChecked(v.Speaker_HA);
    interfaceAlarmOff_->setChecked(v.InterfaceAlarmOff);
    deviceAlarmOff_->setChecked(v.DeviceAlarmOff);
    closeDisabled_->setChecked(v.CloseDisabled);
    left_->SetValue(v.LeftMargin);
    right_->SetValue(v.RightMargin);
    top_->SetValue(v.TopMargin);
    bottom_->SetValue(v.BottomMargin);
    coloredPrint_->setChecked(v.ColoredPrint);
    // changed_ is reset only after every field is loaded, so Fill always leaves SettingsChanged
    // false.
    filling_ = false;
    changed_ = false;
}

std::optional<SettingsValues> TSettingsPanel::Values() const
{
    // Each margin as typed, in whole millimetres; the first one that is not a whole number
    // is reported and nothing is taken.
    int margins[4] = {};
    // The order left, right, top, bottom here must match the order of the margin fields in
    // SettingsValues below.
    display::TSpinEdit* const edits[4] = {left_, right_, top_, bottom_};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = edits[i]->ConfirmedValue();
        if (!v)
            return std::nullopt;
        // lround instead of a plain cast, so a confirmed 9.9999999 becomes 10 rather than 9.
        margins[i] = int(std::lround(*v));
    }
    // Aggregate initialisation, so the order of these values must follow the declaration order of
    // SettingsValues' fields.
    return SettingsValues{speakerTA_->isChecked(),
                          speakerHA_->isChecked(),
                          interfaceAlarmOff_->isChecked(),
                          deviceAlarmOff_->isChecked(),
                          closeDisabled_->isChecked(),
                          margins[0],
                          margins[1],
                          margins[2],
                          margins[3],
                          coloredPrint_->isChecked()};
}

} // namespace ws
