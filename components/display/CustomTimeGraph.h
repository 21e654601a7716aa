#pragma once
// A graph that samples its value on a timer and plots it as a trend: every Step seconds
// it asks its value source (FuncDefiner) for a value, keeps the point in a history of
// one window, slides the window when it is full and, with AutoScroll, scrolls so that
// the newest point stays in view. A tick draws only the new point; the whole graph is
// repainted when the window slides or scrolls.
//
// The argument is the time since sampling started (taProcTime) or the clock time in
// seconds (taCurrentTime). Time between ticks is measured on the monotonic clock, so a
// change of the wall clock never makes arguments jump or run backwards.

#include "components/display/CustomGraph.h"
#include "components/display/TimeSampling.h"
#include "components/display/data/GraphHistory.h"

#include <memory>

class QTimer;

namespace display {

class TCustomTimeGraph : public TCustomGraph
{
    Q_OBJECT

public:
    explicit TCustomTimeGraph(QWidget* parent = nullptr);
    ~TCustomTimeGraph() override;

    bool Active() const { return active_; }
    // Starts or stops sampling; while it samples the argument range and step are locked.
    // A restart continues at the old ProcTime: the pause is not counted.
    void SetActive(bool value);
    TTimeArgument Argument() const { return argument_; }
    // Argument meaning and axis labels (clock times or seconds), then Paint.
    void SetArgument(TTimeArgument value);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool value) { autoScroll_ = value; }
    int AutoScrollMargin() const { return autoScrollMargin_; }
    void SetAutoScrollMargin(int value) { autoScrollMargin_ = value; }
    TGraphHistory* History() const { return history_.get(); }
    double LastTickTime() const { return clock_.LastTickTime(); }
    double ProcTime() const { return clock_.ProcTime; }
    void ChangeProcTime(double value) { clock_.ProcTime = value; }
    double StartArg() const { return clock_.StartArg; }
    // Moves the window to begin at value, keeping its width; no repaint.
    void SetStartArg(double value);
    bool Test() const { return test_; }
    // Preview: stops sampling and fills the whole window at once.
    void SetTest(bool value);
    QTimer* Timer() const { return timer_; }
    double Value() const { return value_; }

    // The width of the argument window, MaxArg - MinArg. A width of 0 or less is refused.
    double GetTimeRange() const;
    void SetTimeRange(double value);

    // The value of the next sample; kGraphMaxValue when there is no value source.
    double GetNewValue();
    // The sampled value at arg (linear between samples, a gap stays a gap).
    double GetHistoryValue(double arg);
    // Drops the oldest sample and slides the window to begin at the next one.
    void DeleteFirstArg();
    // Stops sampling and forgets everything.
    void Reset();
    // The timer's handler; any other sender samples without advancing the time.
    void OnTick(QObject* sender);

    void SetBounds(int left, int top, int width, int height) override;
    // Also sets the history depth (one window of samples) and the sampling period.
    void SetParmArg(double minArg, double maxArg, double step) override;
    double GetFunctionValue(double arg) override;

protected:
    // Called at each tick before sampling; true when the subclass dealt with the tick.
    virtual bool BeforeSample() { return false; }
    void PaintDrawPoints(QPainter& canvas) override;
    // Adds one sample and widens the function range by it.
    void AddSample(double arg, double value, bool hadRange);
    // Makes room for a sample at arg: when arg lies beyond the window or the history is
    // full, the oldest sample goes and the window slides (and widens to reach arg).
    // True when the window moved.
    bool MakeRoomFor(double arg);

    TSampleClock clock_;

private:
    void AutoScrollTo(double arg);
    void DrawNewPoint(double arg);

    bool active_ = false;
    TTimeArgument argument_ = taProcTime;
    bool autoScroll_ = false;
    int autoScrollMargin_ = 0;
    std::unique_ptr<TGraphHistory> history_;
    bool test_ = false;
    QTimer* timer_ = nullptr;
    double value_ = 0.0;
};

} // namespace display
