/*
 * Starts and stops sampling on the time graph, and finds the function range of the static graph by
 * calling its definer at each argument over the range. Each step goes through the graphs' own
 * setters, and Paint runs last.
 */
#include "components/display/TimeGraph.h"

#include "platform/DateTime.h"

namespace display {

TTimeGraph::TTimeGraph(QWidget* parent) : TCustomTimeGraph(parent)
{
    // MaxArg becomes MinArg plus the client width, and the history holds one window: a range of
    // 400 at Step 1 gives a depth of 401.
    StoreArgRange(GetMinArg(), GetMinArg() + ClientWidth());
    History()->SetMaxDepth(HistoryDepthFor(GetMaxArg() - GetMinArg(), Step()));
}

void TTimeGraph::Start()
{
    Reset();
    SetTest(false);
    // For clock-time arguments the start is the present date-time in days, turned into seconds.
    SetStartArg(Argument() == taCurrentTime ? platform::Now() * kSecondsPerDay : 0.0);
    SetActive(true);
}

void TTimeGraph::Stop()
{
    SetActive(false);
}

TStaticFuncGraph::TStaticFuncGraph(QWidget* parent) : TCustomGraph(parent)
{
    StoreArgRange(GetMinArg(), 100.0);
}

void TStaticFuncGraph::SetArgumentRange(double minArg, double maxArg)
{
    StoreArgRange(minArg, maxArg);
    if (FuncDefiner()) {
        // Both ends start at 0, so the range found always contains 0.
        SetMinFunc(0.0);
        SetMaxFunc(0.0);
        const int count = ArgumentCount(minArg, maxArg, Step());
        for (int i = 0; i < count; ++i) {
            // Preset to kGraphNoValue, which stays when the definer writes nothing to f.
            double f = kGraphNoValue;
            FuncDefiner()(minArg + i * Step(), &f);
            if (!IsGraphValue(f))
                continue;
            if (f < GetMinFunc())
                SetMinFunc(f);
            if (f > GetMaxFunc())
                SetMaxFunc(f);
        }
    }
    Paint();
}

} // namespace display
