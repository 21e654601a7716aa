#pragma once
// A 3-D lamp showing one discrete input of a data bus: its body takes ColorTrueState
// while the input is true and ColorFalseState while it is false.

#include "components/display/Shape3D.h"
#include "components/scada/DataBusControl.h"

namespace scada {

class TStateIndicator : public display::TShape3D, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TStateIndicator(QWidget* parent = nullptr);

    int ColorFalseState() const { return colorFalse_; }
    void SetColorFalseState(int color);
    int ColorTrueState() const { return colorTrue_; }
    void SetColorTrueState(int color);
    int ParameterIndex() const { return parameterIndex_; }
    void SetParameterIndex(int index) { parameterIndex_ = index; }
    bool State() const { return state_; }
    void SetState(bool state);

    void DataBusUpdate(TDataBus& bus) override;

private:
    int colorFalse_ = 0xC0C0C0;
    int colorTrue_ = 0xFFFFFF;
    int parameterIndex_ = 0;
    bool state_ = false;
};

} // namespace scada
