/*
 * A sampling graph that keeps a history of timed samples and plots from it instead of asking the
 * value source at paint time. A timer whose period follows Step drives OnTick, which advances the
 * clock, takes a value from the definer, makes room in the history and argument range, widens the
 * function range, auto-scrolls, and then redraws either everything or just the new point.
 * SetActive starts and stops sampling and locks the argument range while it runs. SetParmArg and
 * SetBounds keep the history depth and timer period in line with the range, the step and the
 * width.
 */
#include "components/display/CustomTimeGraph.h"

#include "utils/Numeric.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace display {

namespace {

// The timer period of a step in seconds: whole milliseconds, at least 1.
int TimerIntervalFor(double step)
{
    const double ms = step * 1000.0;
    // NaN and values too large for an int both land here, so the timer gets INT_MAX rather than an
    // overflowing conversion.
    if (!(ms < static_cast<double>(INT_MAX)))
        return INT_MAX;
    // For example, step 0.25 gives 250 ms, and step 0.0004 gives 0.4 ms, which rounds to 0 and is
    // raised to 1.
    return std::max(utils::RoundToInt(ms), 1);
}

} // namespace

TCustomTimeGraph::TCustomTimeGraph(QWidget* parent)
    : TCustomGraph(parent), history_(std::make_unique<TGraphHistory>())
{
    timer_ = new QTimer(this);
    // The base class step (1.0 unless changed) gives a period of 1000 ms here.
    timer_->setInterval(TimerIntervalFor(Step()));
    // The timer passes itself as the sender, which is what lets OnTick advance the clock; other
    // callers of OnTick sample at the same argument again.
    connect(timer_, &QTimer::timeout, this, [this] { OnTick(timer_); });
}

TCustomTimeGraph::~TCustomTimeGraph()
{
    timer_->stop();
}

void TCustomTimeGraph::SetActive(bool value)
{
    if (value != active_) {
        active_ = value;
        SetArgLocked(value);
        if (value) {
            clock_.Mark();
            // Both limits at 0 mean that no range exists yet, so AddSample takes the first value
            // as both the minimum and the maximum.
            const bool hadRange = !(GetMinFunc() == 0.0 && GetMaxFunc() == 0.0);
            value_ = GetNewValue();
            // Without a value source there is nothing to keep.
            if (value_ != kGraphMaxValue)
                AddSample(clock_.NextArg(), value_, hadRange);
            Paint();
        }
    }
    // This runs even when the value is unchanged, so a repeated call restarts or stops the timer.
    if (active_)
        timer_->start();
    else
        timer_->stop();
}

void TCustomTimeGraph::SetArgument(TTimeArgument value)
{
    if (value == argument_)
        return;
    argument_ = value;
    TAxis* axis = ArgAxis();
    if (value == taCurrentTime) {
        axis->SetCalibrScale(kSecondsPerDay);
        axis->FontScale()->SetFloatFormat(efTime);
    } else {
        axis->SetCalibrScale(1.0);
        axis->FontScale()->SetFloatFormat(efFixed);
        axis->FontScale()->SetDigits(2);
    }
    Paint();
}

void TCustomTimeGraph::SetStartArg(double value)
{
    if (value == clock_.StartArg)
        return;
    // The range moves so that its minimum becomes value while its width stays. For example, 0..60
    // with value 10 becomes 10..70.
    StoreArgRange(value, GetMaxArg() + (value - GetMinArg()));
    clock_.StartArg = value;
}

void TCustomTimeGraph::SetTest(bool value)
{
    if (value == test_)
        return;
    test_ = value;
    clock_.ProcTime = 0.0;
    if (value) {
        // Sampling stops first, so the timer cannot add samples while the test history is built.
        SetActive(false);
        history_->Clear();
        const int count = ArgumentCount(0.0, GetMaxArg() - clock_.StartArg, Step());
        for (int i = 0; i < count; ++i) {
            clock_.ProcTime = i * Step();
            value_ = GetNewValue();
            if (value_ == kGraphMaxValue)
                break;
            history_->Add(clock_.NextArg(), value_);
        }
        // The process time is left after the last test point, even when the loop stopped early on
        // a missing source.
        clock_.ProcTime = count * Step();
    }
    Paint();
}

double TCustomTimeGraph::GetTimeRange() const
{
    return GetMaxArg() - GetMinArg();
}

void TCustomTimeGraph::SetTimeRange(double value)
{
    if (!(value > 0.0) || value == GetTimeRange())
        return;
    SetParmArg(GetMinArg(), GetMinArg() + value, Step());
}

double TCustomTimeGraph::GetNewValue()
{
    if (!FuncDefiner())
        return kGraphMaxValue;
    // If the definer writes nothing, the result stays kGraphNoValue.
    double f = kGraphNoValue;
    FuncDefiner()(clock_.NextArg(), &f);
    return f;
}

double TCustomTimeGraph::GetHistoryValue(double arg)
{
    return SampledValueAt(*history_, arg, GetMinArg(), GetMaxArg());
}

void TCustomTimeGraph::DeleteFirstArg()
{
    if (history_->Count() == 0)
        return;
    DropOldestPoint(*history_);
    if (history_->Count() == 0)
        return;
    const double first = history_->FirstArg();
    // The range follows the new first sample, keeping its width.
    StoreArgRange(first, GetMaxArg() + (first - GetMinArg()));
}

void TCustomTimeGraph::Reset()
{
    SetActive(false);
    HorzScrollBar()->setValue(0);
    VertScrollBar()->setValue(VertScrollBar()->maximum());
    clock_.Reset();
    history_->Clear();
    // Zero limits make the next sample count as the first (hadRange false).
    SetMinFunc(0.0);
    SetMaxFunc(0.0);
    Paint();
}

void TCustomTimeGraph::OnTick(QObject* sender)
{
    // A true answer skips this tick entirely.
    if (BeforeSample())
        return;
    // This is read before MakeRoomFor and AddSample change the range.
    const bool hadRange = !(GetMinFunc() == 0.0 && GetMaxFunc() == 0.0);
    if (sender == timer_)
        clock_.Advance();
    const double a = clock_.NextArg();
    value_ = GetNewValue();
    if (value_ == kGraphMaxValue)
        return;

    bool repaint = MakeRoomFor(a);
    AddSample(a, value_, hadRange);

    if (autoScroll_ && !MouseHeld()) {
        const int before = ArgToX(a);
        AutoScrollTo(a);
        repaint = repaint || ArgToX(a) != before;
    }
    // The whole graph is drawn again only when the window moved; otherwise only the
    // new point, joined to the previous one.
    if (repaint)
        Paint();
    else
        DrawNewPoint(a);
}

void TCustomTimeGraph::AddSample(double arg, double value, bool hadRange)
{
    history_->Add(arg, value);
    // Gaps are kept in the history but do not widen the function range.
    if (value == kGraphNoValue)
        return;
    if (value < GetMinFunc() || !hadRange)
        SetMinFunc(value);
    if (value > GetMaxFunc() || !hadRange)
        SetMaxFunc(value);
}

void TCustomTimeGraph::AutoScrollTo(double arg)
{
    QScrollBar* bar = HorzScrollBar();
    // The view scrolls once the sample lies past this column. It first steps the bar, and only at
    // the bar's end drops the oldest sample, which shifts the range.
    const int limit = ClientWidth() - autoScrollMargin_;
    // Each pass moves the view on by a bar step or a sample; the count bounds it.
    for (int pass = 0; pass < kMaxGraphLoopPoints && ArgToX(arg) > limit; ++pass) {
        if (bar->value() < bar->maximum())
            bar->setValue(std::min(bar->maximum(), bar->value() + std::max(bar->singleStep(), 1)));
        else if (history_->Count() > 1)
            DeleteFirstArg();
        else
            break;
    }
}

void TCustomTimeGraph::DrawNewPoint(double arg)
{
    {
        // The painter must end before the copy, so that the bitmap is complete.
        QPainter canvas(&GraphBitmap());
        DrawFuncPoint(canvas, arg);
    }
    CopyBitmapToScreen();
}

double TCustomTimeGraph::GetFunctionValue(double arg)
{
    if (history_->Count() == 0)
        return kGraphNoValue;
    return GetHistoryValue(arg);
}

void TCustomTimeGraph::PaintDrawPoints(QPainter& canvas)
{
    PrevX = PrevY = -1;
    if (history_->Count() == 0)
        return;
    const double first = ScrollPosToArg();
    const GraphRect plot = DrawingRect();
    // Drawing stops at the newest argument. For example, a view starting at 100, 200 px wide, with
    // CalibrX 0.5 ends at 200; a next argument of 150 cuts it to 150.
    const double last = std::min(first + (plot.Right - plot.Left) * CalibrX(), clock_.NextArg());
    const int count = ArgumentCount(first, last, Step());
    for (int i = 0; i < count; ++i)
        DrawFuncPoint(canvas, first + i * Step());
}

void TCustomTimeGraph::SetParmArg(double minArg, double maxArg, double step)
{
    // Only a usable range and step reach the history and the timer; the panel refuses
    // the others.
    if (!ArgLocked() && step > 0.0 && maxArg >= minArg) {
        // The same conditions the base class checks, so a refused range leaves the depth and the
        // timer untouched.
        history_->SetMaxDepth(HistoryDepthFor(maxArg - minArg, step));
        timer_->setInterval(TimerIntervalFor(step));
    }
    TCustomGraph::SetParmArg(minArg, maxArg, step);
}

bool TCustomTimeGraph::MakeRoomFor(double arg)
{
    // No room is needed while arg lies inside the range and the history is below its depth.
    if (!(arg > GetMaxArg()) && history_->Count() < history_->MaxDepth())
        return false;
    DeleteFirstArg();
    if (arg > GetMaxArg())
        StoreArgRange(GetMinArg(), arg);
    return true;
}

void TCustomTimeGraph::SetBounds(int left, int top, int width, int height)
{
    const int oldWidth = ClientWidth();
    TCustomGraph::SetBounds(left, top, width, height);
    const int newWidth = ClientWidth();
    // Keep the argument per pixel. A collapsed graph keeps its range, so that it comes
    // back with it.
    if (Step() == 0.0 || oldWidth <= 0 || newWidth <= 0 || newWidth == oldWidth)
        return;
    const double minArg = GetMinArg();
    // For example, a 0..60 range at 400 px becomes 0..30 when the width drops to 200 px.
    StoreArgRange(minArg, minArg + (GetMaxArg() - minArg) * newWidth / oldWidth);
    if (history_)
        history_->SetMaxDepth(HistoryDepthFor(GetMaxArg() - minArg, Step()));
}

} // namespace display
