/*
 * Binds a time graph to an external history that it reads but does not own. The constructor
 * installs GetExtHistValue as the graph's value source. SetExternalHistory moves the listener
 * registration and resets the graph. BeforeSample turns the first point of a history that was
 * bound while empty into one full rebuild. ShowExternalHistory replays the history by stepping
 * clock_.ProcTime and sampling, and rebuilding_ keeps Paint idle until the end. HistoryDestroyed
 * clears the pointer, so later samples read kGraphMaxValue.
 */
#include "components/display/HistoryGraph.h"

namespace display {

THistoryGraph::THistoryGraph(QWidget* parent) : TCustomTimeGraph(parent)
{
    StoreArgRange(GetMinArg(), GetMinArg() + ClientWidth());
    History()->SetMaxDepth(HistoryDepthFor(GetMaxArg() - GetMinArg(), Step()));
    SetFuncDefiner([this](double arg, double* func) { GetExtHistValue(arg, func); });
}

THistoryGraph::~THistoryGraph()
{
    if (externalHistory_)
        externalHistory_->RemoveListener(this);
}

void THistoryGraph::SetExternalHistory(TGraphHistory* history)
{
    if (history == externalHistory_)
        return;
    // Sampling is stopped before the listener and the pointer change, so no timer sample runs
    // against a half-bound history.
    SetActive(false);
    if (externalHistory_)
        externalHistory_->RemoveListener(this);
    externalHistory_ = history;
    if (history)
        history->AddListener(this);
    SetStartArg(history && history->Count() > 0 ? history->FirstArg() : 0.0);
    // An empty history has no first argument yet; this flag makes BeforeSample rebuild once a
    // point arrives.
    awaitingFirstPoint_ = history && history->Count() == 0;
    Reset();
}

void THistoryGraph::HistoryDestroyed(TGraphHistory* history)
{
    // Notices from any history other than the bound one are ignored.
    if (history == externalHistory_) {
        externalHistory_ = nullptr;
        awaitingFirstPoint_ = false;
    }
}

bool THistoryGraph::BeforeSample()
{
    // False lets normal sampling go on; true means this call rebuilt the trend in place of a
    // sample.
    if (!awaitingFirstPoint_ || !externalHistory_ || externalHistory_->Count() == 0)
        return false;
    // Active is read before the rebuild and restored after it, so the rebuild leaves sampling
    // running if it was running.
    const bool wasActive = Active();
    ShowExternalHistory();
    if (wasActive)
        SetActive(true);
    return true;
}

void THistoryGraph::GetExtHistValue(double arg, double* func)
{
    *func = externalHistory_ ? ExternalHistoryValueAt(*externalHistory_, arg) : kGraphMaxValue;
}

void THistoryGraph::Paint()
{
    if (!rebuilding_)
        TCustomTimeGraph::Paint();
}

void THistoryGraph::ShowExternalHistory()
{
    // While rebuilding_ is set, Paint does nothing, so the AddSample calls draw nothing; the
    // single Paint at the end draws the result.
    rebuilding_ = true;
    if (ProcTime() != 0.0)
        Reset();
    const TGraphHistory* source = externalHistory_;
    awaitingFirstPoint_ = source && source->Count() == 0;
    if (source && source->Count() > 0) {
        SetStartArg(source->FirstArg());
        const int count = ArgumentCount(StartArg(), source->LastArg(), Step());
        bool hadRange = false;
        for (int i = 0; i < count; ++i) {
            // Each sample's time is i steps after the start, so GetNewValue reads the history
            // there; for example, i = 3 with Step 0.5 gives 1.5.
            clock_.ProcTime = i * Step();
            const double value = GetNewValue();
            const double arg = clock_.NextArg();
            // A history longer than the window slides it as sampling would.
            MakeRoomFor(arg);
            AddSample(arg, value, hadRange);
            // This flag turns true after the first value other than kGraphNoValue and then stays
            // true.
            hadRange = hadRange || value != kGraphNoValue;
        }
        // The clock is left just past the last replayed step, so timer sampling continues from
        // there.
        clock_.ProcTime = count * Step();
        if (AutoScroll()) {
            const GraphRect plot = DrawingRect();
            // The plot width less the margin, in pixels, is turned into argument units by CalibrX;
            // for example, width 400, margin 20 and CalibrX 0.1 scroll to LastArg − 38.
            SetScrollArg(source->LastArg() -
                         (plot.Right - plot.Left - AutoScrollMargin()) * CalibrX());
        }
    } else {
        SetStartArg(0.0);
    }
    rebuilding_ = false;
    Paint();
}

} // namespace display
