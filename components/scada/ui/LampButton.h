#pragma once
// Round push-buttons bound to a data bus: TLampButton drives a discrete output while it
// is down and lights its lamp from a discrete input; TControlButton only drives its
// output.

#include "components/display/RoundButton.h"
#include "components/scada/DataBusControl.h"

namespace scada {

class TLampButton : public display::TRoundButton, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TLampButton(QWidget* parent = nullptr);

    int ButtonParamIndex() const { return buttonIndex_; }
    void SetButtonParamIndex(int index) { buttonIndex_ = index; }
    int LampParamIndex() const { return lampIndex_; }
    void SetLampParamIndex(int index) { lampIndex_ = index; }
    // A lit lamp shows the luminous colour whether the button is up or down.
    bool Light() const { return light_; }
    void SetLight(bool light);

    void DataBusUpdate(TDataBus& bus) override;

private:
    int buttonIndex_ = 0;
    int lampIndex_ = 0;
    bool light_ = false;
};

class TControlButton : public display::TRoundButton, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TControlButton(QWidget* parent = nullptr);

    int ParameterIndex() const { return parameterIndex_; }
    void SetParameterIndex(int index) { parameterIndex_ = index; }

    void DataBusUpdate(TDataBus& bus) override;

private:
    int parameterIndex_ = 0;
};

} // namespace scada
