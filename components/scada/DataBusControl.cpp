/*
 * Keeps a control's bus links in step: SetDataBus moves the control from one bus to another, and
 * the destructor has every bus that lists it drop it.
 */
#include "DataBusControl.h"

#include "DataBus.h"

namespace scada {

TDataBusControl::~TDataBusControl()
{
    while (!registered_.empty())
        registered_.back()->RemoveControl(this);
}

void TDataBusControl::SetDataBus(TDataBus* bus)
{
    if (bus == dataBus_)
        return;
    if (dataBus_)
        dataBus_->RemoveControl(this);
    dataBus_ = bus;
    if (bus)
        bus->AddControl(this);
}

void TDataBusControl::DataBusActivated(TDataBus&) {}

void TDataBusControl::DataBusDestroyed(TDataBus&) {}

} // namespace scada
