/*
 * Keeps a sphere's brush in step with a boolean state fed by one discrete input. SetState repaints
 * only on a change, and each colour setter repaints only when its colour is the one the present
 * state shows.
 */
#include "components/scada/ui/StateIndicator.h"

#include "components/scada/DataBus.h"

namespace scada {

TStateIndicator::TStateIndicator(QWidget* parent) : display::TShape3D(parent)
{
    resize(48, 48);
    SetShape(display::stSphere);
    // The state starts false, so the body starts in the false colour.
    SetBrush({colorFalse_});
}

void TStateIndicator::SetState(bool state)
{
    if (state == state_)
        return;
    state_ = state;
    SetBrush({state ? colorTrue_ : colorFalse_});
}

void TStateIndicator::SetColorFalseState(int color)
{
    if (color == colorFalse_)
        return;
    colorFalse_ = color;
    if (!state_)
        SetBrush({color});
}

void TStateIndicator::SetColorTrueState(int color)
{
    if (color == colorTrue_)
        return;
    colorTrue_ = color;
    if (state_)
        SetBrush({color});
}

void TStateIndicator::DataBusUpdate(TDataBus& bus)
{
    if (TDiscreteParameter* input = bus.FindDiscreteInput(parameterIndex_))
        SetState(input->GetValue());
}

} // namespace scada
