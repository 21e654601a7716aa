/*
 * Implements the two bus-bound round buttons. Each starts with no caption and no luminous modes.
 * On every DataBusUpdate each writes whether it is pressed (State() == bsDown) to its discrete
 * output, and SetLight switches the up and down luminous modes on or off together.
 */
#include "components/scada/ui/LampButton.h"

#include "components/scada/DataBus.h"

namespace scada {

TLampButton::TLampButton(QWidget* parent) : display::TRoundButton(parent)
{
    SetCaption(QString());
    SetLuminousModes(0);
}

void TLampButton::SetLight(bool light)
{
    if (light == light_)
        return;
    light_ = light;
    SetLuminousModes(light ? display::LuminousModeBit(display::lmUp) |
                                 display::LuminousModeBit(display::lmDown)
                           : 0);
}

void TLampButton::DataBusUpdate(TDataBus& bus)
{
    // The lamp is read before the output is written; an index the bus does not find is skipped and
    // leaves that side as it was.
    if (TDiscreteParameter* lamp = bus.FindDiscreteInput(lampIndex_))
        SetLight(lamp->GetValue());
    if (TDiscreteParameter* output = bus.FindDiscreteOutput(buttonIndex_))
        output->SetValue(State() == display::bsDown);
}

TControlButton::TControlButton(QWidget* parent) : display::TRoundButton(parent)
{
    SetCaption(QString());
    SetLuminousModes(0);
    SetStyle(display::ssLowered);
}

void TControlButton::DataBusUpdate(TDataBus& bus)
{
    if (TDiscreteParameter* output = bus.FindDiscreteOutput(parameterIndex_))
        output->SetValue(State() == display::bsDown);
}

} // namespace scada
