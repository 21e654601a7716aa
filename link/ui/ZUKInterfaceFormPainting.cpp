// The link program's main form, its paint pacing: while a cycle runs, what the engine
// tells (the level read-outs and their source, the device address and the progress) is
// held back and shown right before the form's next paint, at most one paint in
// kPollPaintIntervalMs; the row of device boxes paints only the boxes that changed.

#include "components/display/LEDDisplay.h"
#include "link/ui/DeviceRow.h"
#include "link/ui/PaintPacer.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <initializer_list>
#include <tuple>

namespace zuk {

void TZUKInterfaceForm::SetPollPaintInterval(int ms)
{
    paintPacer_->SetInterval(ms);
}

void TZUKInterfaceForm::CycleStarted()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{StartBtn, StopBtn, ToZUKMapFormBtn, StepByStepBtn})
        w->setEnabled(false);
    UpdateAddressControls();
    paintPacer_->SetPaced(true);
}

void TZUKInterfaceForm::CycleFinished()
{
    // The cycle's last values are painted at the next turn of the event loop.
    paintPacer_->SetPaced(false);
    StartBtn->setEnabled(true);
    StopBtn->setEnabled(true);
    ToZUKMapFormBtn->setEnabled(admin_ && QFile::exists(mapFilePath()));
    StepByStepBtn->setEnabled(CheckBox1->isChecked());
    UpdateAddressControls();
    if (deferredPoll_.takePending())
        QTimer::singleShot(0, this, [this] { RequestPoll(); });
}

void TZUKInterfaceForm::ShowDeviceAddress(int address, int deviceIndex)
{
    deviceAddrTag_ = deviceIndex;
    if (paintPacer_->paced()) {
        held_.deviceAddress = {address, deviceIndex};
        paintPacer_->RequestPaint();
        return;
    }
    ShowDeviceAddressNow(address, deviceIndex);
}

void TZUKInterfaceForm::ShowDeviceAddressNow(int address, int deviceIndex)
{
    // Every exchange may come here; a line edit lays its text out again even when it is
    // the same, so only a new address is set.
    const QString text = QString::number(address);
    if (DeviceAddr->text() != text)
        DeviceAddr->setText(text);
    // A progress bar paints at once when its value moves; with its updates held back for
    // the change, its paint joins the form's next one.
    const int progress = std::min(deviceIndex + 1, ProgressBar1->maximum());
    if (ProgressBar1->value() != progress) {
        ProgressBar1->setUpdatesEnabled(false);
        ProgressBar1->setValue(progress);
        ProgressBar1->setUpdatesEnabled(true);
    }
}

void TZUKInterfaceForm::ShowLevels(int, const std::array<double, 5>& values,
                                   const std::array<bool, 5>& lit)
{
    if (paintPacer_->paced()) {
        held_.levels = {values, lit};
        paintPacer_->RequestPaint();
        return;
    }
    ShowLevelsNow(values, lit);
}

void TZUKInterfaceForm::ShowLevelsNow(const std::array<double, 5>& values,
                                      const std::array<bool, 5>& lit)
{
    for (int k = 0; k < 5; ++k) {
        LEDDisplays[k]->SetActive(lit[k]);
        LEDDisplays[k]->SetValue(lit[k] ? values[k] : 0.0);
    }
}

void TZUKInterfaceForm::ShowLevelsSource(int address, int channel, int number)
{
    if (paintPacer_->paced()) {
        held_.levelsSource = {address, channel, number};
        paintPacer_->RequestPaint();
        return;
    }
    ShowLevelsSourceNow(address, channel, number);
}

void TZUKInterfaceForm::ShowLevelsSourceNow(int address, int channel, int number)
{
    LevelsTitle->setText(LevelsSourceText(address, channel, number));
}

void TZUKInterfaceForm::ShowHeldValues()
{
    HeldValues held;
    std::swap(held, held_);
    if (held.levels)
        ShowLevelsNow(held.levels->first, held.levels->second);
    if (held.levelsSource)
        std::apply([this](int a, int c, int n) { ShowLevelsSourceNow(a, c, n); },
                   *held.levelsSource);
    if (held.deviceAddress)
        ShowDeviceAddressNow(held.deviceAddress->first, held.deviceAddress->second);
}

void TZUKInterfaceForm::PaintDevices()
{
    // Every exchange comes here: only the boxes whose device has changed are painted again.
    const int count = ctx_.devices.count;
    if (int(shownDevices_.size()) != count) {
        shownDevices_.assign(size_t(count), {});
        update(DeviceRowArea());
    }
    for (int i = 0; i < count; ++i) {
        if (shownDevices_[size_t(i)] == ShownDevice(i))
            continue;
        shownDevices_[size_t(i)] = ShownDevice(i);
        update(DeviceBoxArea(i, count, label3Rect()));
    }
}

void TZUKInterfaceForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A read-out's paint reaches the form's background behind it: the row stays as it is.
    if (!event->rect().intersects(DeviceRowArea()))
        return;
    QPainter painter(this);
    PaintDeviceRow(painter, ctx_.devices, label3Rect(), event->rect());
}

bool TZUKInterfaceForm::event(QEvent* event)
{
    const QString portProblem = transport_.Problem();
    if (event->type() == QEvent::ToolTip && !portProblem.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (DeviceRowRect(ctx_.devices.count, label3Rect()).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), portProblem, this);
            return true;
        }
    }
    return QWidget::event(event);
}

QRect TZUKInterfaceForm::DeviceRowArea() const
{
    // The boxes, with room for the texts that may reach past them.
    return DeviceRowRect(ctx_.devices.count, label3Rect()).adjusted(-8, -4, 8, 4);
}

std::tuple<int, int, int> TZUKInterfaceForm::ShownDevice(int i) const
{
    const ZukDevice& d = ctx_.devices.devices[i];
    return {d.address, d.model, d.state};
}

QRect TZUKInterfaceForm::label3Rect() const
{
    return Label3->geometry();
}

} // namespace zuk
