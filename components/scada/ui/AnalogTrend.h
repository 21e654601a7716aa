#pragma once
// A trend of one analog input of a data bus: a history graph that takes the bus's
// history of input ParameterIndex as its external history. The bus keeps the history;
// the trend samples it on its own timer (Step seconds) and can rebuild itself from it
// (ShowExternalHistory). Arguments are clock times in seconds.

#include "components/display/HistoryGraph.h"
#include "components/scada/DataBusControl.h"

namespace scada {

class TAnalogTrend : public display::THistoryGraph, public TDataBusControl
{
    Q_OBJECT

public:
    // Clock-time argument, no argument scroll bar, automatic scrolling, Step 0.1 s.
    explicit TAnalogTrend(QWidget* parent = nullptr);
    ~TAnalogTrend() override;

    // Leaves the previous bus (dropping its history) and joins the new one, taking the
    // history of input ParameterIndex when the bus has that input and keeps histories.
    void SetDataBus(TDataBus* bus);
    using TDataBusControl::DataBus;

    // The input shown. A change while bound takes the new input's history (none for an
    // index the bus does not have).
    int ParameterIndex() const { return parameterIndex_; }
    void SetParameterIndex(int index);

    // TDataBusControl: the trend samples the history itself, an update has nothing to do.
    void DataBusUpdate(TDataBus& bus) override;
    // The bus was activated with histories: the history is taken again.
    void DataBusActivated(TDataBus& bus) override;
    // The bus and its histories go away: the trend lets go of the history.
    void DataBusDestroyed(TDataBus& bus) override;

private:
    // The history of input ParameterIndex of the current bus, nullptr when there is none.
    display::TGraphHistory* BusHistory() const;

    int parameterIndex_ = 0;
};

} // namespace scada
