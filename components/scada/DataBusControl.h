#pragma once
// The hook through which data-bound controls take part in a data bus's updates. A control
// derives from TDataBusControl (beside its widget base) and registers with a bus through
// SetDataBus (or the bus's AddControl). Bus and control know each other only while both
// live: a control that dies leaves its buses by itself, a bus that dies tells its controls.

#include <vector>

namespace scada {

class TDataBus;

class TDataBusControl
{
public:
    TDataBusControl() = default;
    TDataBusControl(const TDataBusControl&) = delete;
    TDataBusControl& operator=(const TDataBusControl&) = delete;
    virtual ~TDataBusControl();

    // The control's bus: unregisters from the previous one, registers with the new one.
    TDataBus* DataBus() const { return dataBus_; }
    void SetDataBus(TDataBus* bus);

    // One update of the bus, in registration order, after the histories got their points:
    // the control reads the inputs it shows and writes the outputs it drives (the bus's
    // Find* lookups answer nullptr for an index that does not exist).
    virtual void DataBusUpdate(TDataBus& bus) = 0;
    // The bus was activated while keeping histories: a trend takes its input's history
    // here (and listens to it, so that it hears when the history is deleted).
    virtual void DataBusActivated(TDataBus& bus);
    // The bus is being destroyed; the control is no longer registered with it.
    virtual void DataBusDestroyed(TDataBus& bus);

private:
    friend class TDataBus;
    TDataBus* dataBus_ = nullptr;       // the bus chosen through SetDataBus
    std::vector<TDataBus*> registered_; // every bus that has this control in its list
};

} // namespace scada
