#pragma once
// The synoptic view "Показания датчиков термоподвески": the readings of one suspension
// channel (chosen by bus address and channel) beside its scheme picture, in degrees or,
// for resistive suspensions, in ohms; it also sets the channel's type and gradation in
// the device map. What it shows is worked out by SynopticLogic.h.

#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QPushButton;

namespace display {
class TSpinEdit;
}
namespace scada {
class TAnalogLEDDisplay;
}

namespace zuk {

class TZUKInterfaceForm;

// The read-outs: an LED number with its caption ("°C", "R1(Ом)").
using SynopticReadout = scada::TAnalogLEDDisplay;

class TSynopticForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSynopticForm(TZUKInterfaceForm& main, QWidget* parent = nullptr);

    void FormActivate();
    void DeviceAddrChange();
    void CanalNoChange();
    // A channel of the poll has been read (device index, 0-based channel).
    void ChannelRead(int deviceIndex, int channel);
    void RefreshReadings();
    void TypeBtnClick(int tag);
    void GradBtnClick(int tag);
    void ShowBtnClick();

    int ShownAddress() const { return address_; }
    int ShownChannel() const { return channel_; }
    bool ResistanceView() const;
    int PictureTag() const { return pictureTag_; }
    display::TSpinEdit* DeviceAddrEdit() const { return deviceAddrEdit_; }
    display::TSpinEdit* CanalNoEdit() const { return canalNoEdit_; }
    SynopticReadout* TemperatureReadout(int j) const { return temperature_[j]; }
    SynopticReadout* ResistanceReadout(int j) const { return resistance_[j]; }
    // The pressed type button's tag, -1 when none is pressed.
    int PressedType() const;
    bool TypeButtonsEnabled() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The address and channel spin edits.
    void BuildChannelChoice();
    // The type, gradation and temperature/resistance buttons.
    void BuildViewButtons();
    // The scrolled canvas: the scheme picture and the read-outs beside it.
    void BuildScheme();
    void LoadPicture(int type);
    // The suspension number of the shown channel, -1 for none.
    int ShownNumber() const;
    void PressButton(QButtonGroup* group, int tag);
    void SetTypeControlsEnabled(bool enabled);
    // Captions and digits of the temperature read-outs for the pressed view.
    void ApplyViewLook();

    TZUKInterfaceForm& main_;
    int address_ = 1;
    int channel_ = 1;
    int refreshedNumber_ = -2; // the suspension number the read-outs were last read for
    int pictureTag_ = -1;

    display::TSpinEdit* deviceAddrEdit_;
    display::TSpinEdit* canalNoEdit_;
    QButtonGroup* typeGroup_;
    QButtonGroup* gradGroup_;
    QPushButton* Show_T_Btn;
    QPushButton* Show_R_Btn;
    QLabel* LRScheme;
    QScrollArea* scroll_ = nullptr;
    std::array<SynopticReadout*, 20> temperature_{};
    std::array<SynopticReadout*, 19> resistance_{};
};

} // namespace zuk
