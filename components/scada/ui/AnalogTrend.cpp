/*
 * Ties a history graph to the bus history of one analog input. Binding, changing ParameterIndex
 * and bus activation each set the graph's external history, and the bus going away drops it. The
 * graph samples the history itself, so bus updates do nothing.
 */
#include "AnalogTrend.h"

#include "components/scada/DataBus.h"

namespace scada {

TAnalogTrend::TAnalogTrend(QWidget* parent) : display::THistoryGraph(parent)
{
    SetArgument(display::taCurrentTime);
    SetArgScroll(false);
    SetAutoScroll(true);
    SetStep(0.1);
}

// The base classes leave the buses and the history.
TAnalogTrend::~TAnalogTrend() = default;

display::TGraphHistory* TAnalogTrend::BusHistory() const
{
    TDataBus* bus = DataBus();
    // The input is checked first, so an index the bus lacks yields no history rather than a
    // history request for it.
    if (!bus || !bus->FindAnalogInput(parameterIndex_))
        return nullptr;
    return bus->GetAnalogHistory(parameterIndex_);
}

void TAnalogTrend::SetDataBus(TDataBus* bus)
{
    if (bus == DataBus())
        return;
    if (DataBus())
        SetExternalHistory(nullptr);
    TDataBusControl::SetDataBus(bus);
    if (bus)
        SetExternalHistory(BusHistory());
}

void TAnalogTrend::SetParameterIndex(int index)
{
    if (index == parameterIndex_)
        return;
    parameterIndex_ = index;
    if (DataBus())
        SetExternalHistory(BusHistory());
}

void TAnalogTrend::DataBusUpdate(TDataBus&) {}

void TAnalogTrend::DataBusActivated(TDataBus& bus)
{
    if (bus.FindAnalogInput(parameterIndex_))
        SetExternalHistory(bus.GetAnalogHistory(parameterIndex_));
}

void TAnalogTrend::DataBusDestroyed(TDataBus& bus)
{
    // Its histories go with the bus: a trend showing one of them stops and lets go.
    for (int i = 0; i < bus.GetHistoryCount(); ++i) {
        // The trend lets go only when the history it shows belongs to this bus.
        if (bus.GetAnalogHistory(i) == ExternalHistory()) {
            SetExternalHistory(nullptr);
            return;
        }
    }
}

} // namespace scada
