#pragma once
// A trend of an external history (a data-bus history): the graph samples the history
// on its timer, interpolating between the history's points, and can rebuild itself from
// the whole history at once. It reads the history but does not own it; it hears when the
// history is destroyed.

#include "components/display/CustomTimeGraph.h"

namespace display {

class THistoryGraph : public TCustomTimeGraph, public TGraphHistoryListener
{
    Q_OBJECT

public:
    explicit THistoryGraph(QWidget* parent = nullptr);
    ~THistoryGraph() override;

    TGraphHistory* ExternalHistory() const { return externalHistory_; }
    // Stops sampling, binds the history and starts the window at its oldest point.
    void SetExternalHistory(TGraphHistory* history);
    // The value source: the external history at arg (kGraphMaxValue without one).
    void GetExtHistValue(double arg, double* func);
    // Rebuilds the trend from the whole external history, Step apart, without drawing
    // in between; with AutoScroll the newest point ends AutoScrollMargin pixels from the
    // right.
    void ShowExternalHistory();

    void Paint() override;
    void HistoryDestroyed(TGraphHistory* history) override;

protected:
    // A trend bound to a history that was still empty has no time origin yet: once the
    // history gets its first point the trend rebuilds from it instead of sampling.
    bool BeforeSample() override;

private:
    TGraphHistory* externalHistory_ = nullptr;
    bool rebuilding_ = false;
    bool awaitingFirstPoint_ = false;
};

} // namespace display
