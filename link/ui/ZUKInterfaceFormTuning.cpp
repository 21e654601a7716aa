// The link program's main form, its tuning panel: the check boxes ("Наладка",
// "Имитатор", the two logs), the automatic and step modes, the frames sent and received,
// the error counters and the address row that writes a controller's bus address.

#include "components/display/SpinEdit.h"
#include "link/engine/Frames.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "utils/ui/MsgDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

namespace zuk {

void TZUKInterfaceForm::CheckBox1Click()
{
    // The panels and buttons follow the box's state, so they agree with it however it
    // changed.
    const bool tuning = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{StatisticPanel, StatisticLabel, MsgPanel,
                                                      RequestText, RespondText, Label1, Label2})
        w->setVisible(tuning);
    if (tuning) {
        RequestText->setText(FrameToHex(requestFrame_));
        RespondText->setText(FrameToHex(respondFrame_));
    }
    AutoscanBtn->setEnabled(tuning);
    StepByStepBtn->setEnabled(tuning && poll_.PollTimerActive());
    // Back in automatic mode (its handler runs when the mode changes).
    AutoscanBtn->setChecked(true);
}

void TZUKInterfaceForm::AutoscanBtnClick()
{
    const bool automatic = AutoscanBtn->isChecked();
    UpdateAddressControls();
    if (ctx_.devices.count == 0)
        return;
    PrevStepBtn->setEnabled(!automatic);
    NextStepBtn->setEnabled(!automatic);
    poll_.AutoscanBtnClick(automatic);
}

void TZUKInterfaceForm::UpdateAddressControls()
{
    // A bus address is written only by the administrator in step mode, and never while a
    // cycle's exchange waits for its answer.
    const bool enabled = admin_ && !AutoscanBtn->isChecked() && !poll_.polling();
    SetAddrBtn->setEnabled(enabled);
    SetDeviceAddr->setEnabled(enabled);
}

void TZUKInterfaceForm::CheckBox2Click()
{
    SetSimulator(CheckBox2->isChecked());
}

void TZUKInterfaceForm::SetSimulator(bool on)
{
    poll_.SetSimulator(on);
    // The line is used only without the simulator.
    if (on) {
        transport_.Close();
    } else {
        OpenPort();
    }
}

void TZUKInterfaceForm::cbLocalLogClick()
{
    localLog_.cbLocalLogClick(cbLocalLog->isChecked());
}

void TZUKInterfaceForm::cbRemoteLogClick()
{
    remoteLog_.cbRemoteLogClick(cbRemoteLog->isChecked());
    cbRemoteLog->setChecked(remoteLog_.IsActive());
}

void TZUKInterfaceForm::SetAddrBtnClick()
{
    const int newAddress = static_cast<int>(SetDeviceAddr->Value());
    const QString question =
        QStringLiteral("Вы действительно хотите изменить \nадрес устройства ") +
        DeviceAddr->text() + QStringLiteral(" на ") + QString::number(newAddress) +
        QStringLiteral(" ?");
    if (utils::MsgDlg(question, utils::mtConfirmation, utils::mbYes | utils::mbNo) != utils::mrYes)
        return;
    const int i = deviceAddrTag_;
    // The question waited for the user: a cycle may have started meanwhile.
    if (i < 0 || i >= ctx_.devices.count || poll_.polling())
        return;
    const int r = poll_.protocols().SetDeviceAddress(i, newAddress);
    if (r != newAddress) {
        utils::MsgDlg(QStringLiteral("Новый адрес не установлен !"), utils::mtError, utils::mbOK);
        return;
    }
    const int oldAddress = ctx_.devices.devices[i].address;
    ChangeDeviceAddress(ctx_.devices, i, newAddress);
    // The controller answers only at its new address from now on: the next start must
    // poll that one, and the old address no longer reports a device.
    if (!StoreDeviceAddress(settingsPath(), i, newAddress))
        ShowError(QStringLiteral("Новый адрес устройства не записан в ") +
                  QLatin1String(kSettingsFileName) +
                  QStringLiteral(": после перезапуска будет опрошен прежний адрес ") +
                  QString::number(oldAddress) + QStringLiteral("."));
    poll_.ForgetHeaderAddress(oldAddress);
    PaintDevices();
    utils::MsgDlg(QStringLiteral("Установлен новый адрес устройства"), utils::mtInformation,
                  utils::mbOK);
    poll_.Timer1OnTick();
}

bool TZUKInterfaceForm::TuningMode() const
{
    return CheckBox1->isChecked();
}

void TZUKInterfaceForm::ShowMessage(const QString& text)
{
    MsgPanel->setText(text);
}

void TZUKInterfaceForm::ShowRequestFrame(const QByteArray& frame)
{
    // The frames are shown only in tuning mode; writing out and laying out a hidden text
    // for every exchange would cost more than the exchange.
    requestFrame_ = frame;
    if (!RequestText->isHidden())
        RequestText->setText(FrameToHex(frame));
}

void TZUKInterfaceForm::ShowRespondFrame(const QByteArray& frame)
{
    respondFrame_ = frame;
    if (!RespondText->isHidden())
        RespondText->setText(FrameToHex(frame));
}

void TZUKInterfaceForm::ShowCounters(const ErrorCounters& c)
{
    // Every exchange comes here: the captions are made again only when a count changes.
    const std::array<int, 4> values{c.crc, c.address, c.command, c.length};
    for (int k = 0; k < 4; ++k) {
        if (shownCounters_[size_t(k)] == values[size_t(k)])
            continue;
        shownCounters_[size_t(k)] = values[size_t(k)];
        StatisticLabels[k]->setText(StatisticLabels[k]->toolTip() + QString::number(values[k]));
    }
}

} // namespace zuk
