#pragma once
// The arithmetic of the time graphs, apart from any widget: the sample argument that
// advances by the real elapsed time, the window of one history, and the values read
// from a history between its samples.

#include "components/display/data/GraphHistory.h"

#include <QtGlobal>

namespace display {

// Meaning of a time graph's argument.
enum TTimeArgument
{
    taProcTime,   // seconds since sampling started
    taCurrentTime // clock time in seconds since the day zero (date-time × 86 400)
};

// The most samples a time graph keeps, and the most points one pass computes.
constexpr int kMaxTimeGraphDepth = 1 << 20;
constexpr int kMaxGraphLoopPoints = 1 << 20;

constexpr double kSecondsPerDay = 86400.0;

// The argument of the next sample, StartArg + ProcTime. Between ticks ProcTime grows by
// the time elapsed on the monotonic clock, so setting the wall clock back or forward
// never moves the arguments; the wall clock only gives LastTickTime and, for clock-time
// arguments, the start argument.
class TSampleClock
{
public:
    double StartArg = 0.0;
    double ProcTime = 0.0;

    double NextArg() const { return StartArg + ProcTime; }
    // Wall-clock date-time of the previous tick or of the start.
    double LastTickTime() const { return lastTickTime_; }

    // Marks now as the previous tick without advancing (start and restart: a pause is
    // not counted).
    void Mark();
    // ProcTime grows by the seconds elapsed since the previous mark; returns NextArg().
    double Advance();
    // LastTickTime and ProcTime 0.
    void Reset();

private:
    double lastTickTime_ = 0.0;
    qint64 lastTickMs_ = 0;
};

// Samples of one window (maxArg - minArg) at step apart, plus the first:
// (range / step, truncated) + 1, within 1..kMaxTimeGraphDepth. Step and range must be
// positive and finite; anything else gives 1.
int HistoryDepthFor(double range, double step);

// Removes the oldest point of a history, keeping its capacity.
void DropOldestPoint(TGraphHistory& history);

// The value of a sampled history at a: "no value" outside [minArg, maxArg] or where a
// neighbouring sample is missing, else the line between the samples around a.
double SampledValueAt(const TGraphHistory& history, double a, double minArg, double maxArg);

// The value of an external history at a: "no value" before its oldest point or for an
// empty history, the newest value after its newest point, the line between its points
// in between (a "no value" point gives a gap).
double ExternalHistoryValueAt(const TGraphHistory& history, double a);

// The count of arguments from first to last (inclusive) at step apart, capped at
// kMaxGraphLoopPoints; 0 when step is not positive or last is below first. Arguments are
// then first + i × step, so no error builds up over a long run.
int ArgumentCount(double first, double last, double step);

} // namespace display
