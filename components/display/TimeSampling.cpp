/*
 * Keeps the sample argument on the monotonic clock, sizes a history to one window, and reads
 * values between samples along straight lines. Reset or Mark sets the reference tick, and each
 * Advance then adds the elapsed time to ProcTime.
 */
#include "components/display/TimeSampling.h"

#include "platform/DateTime.h"

#include <cmath>

namespace display {

void TSampleClock::Mark()
{
    const platform::Clock& clock = platform::DefaultClock();
    lastTickTime_ = clock.now();
    lastTickMs_ = clock.monotonicMs();
}

double TSampleClock::Advance()
{
    const platform::Clock& clock = platform::DefaultClock();
    const qint64 ms = clock.monotonicMs();
    // A monotonic count does not run backwards; a clock swapped under us might.
    if (ms > lastTickMs_)
        ProcTime += static_cast<double>(ms - lastTickMs_) / 1000.0;
    lastTickMs_ = ms;
    lastTickTime_ = clock.now();
    return NextArg();
}

void TSampleClock::Reset()
{
    lastTickTime_ = 0.0;
    ProcTime = 0.0;
    // The reference is taken now, so the first Advance counts from this reset and not from an
    // older tick.
    lastTickMs_ = platform::DefaultClock().monotonicMs();
}

int HistoryDepthFor(double range, double step)
{
    // The negated comparisons also reject NaN; an infinite quotient, as from a tiny step, gives 1
    // as well.
    if (!(step > 0.0) || !(range >= 0.0) || !std::isfinite(range / step))
        return 1;
    // Range 10 at step 3: trunc(3.33) + 1 = 4 samples, at 0, 3, 6 and 9.
    const double depth = std::trunc(range / step) + 1.0;
    return depth >= kMaxTimeGraphDepth ? kMaxTimeGraphDepth : static_cast<int>(depth);
}

void DropOldestPoint(TGraphHistory& history)
{
    if (history.Count() <= 1) {
        history.Clear();
        return;
    }
    const int depth = history.MaxDepth();
    // Lowering the depth to one below the count removes the oldest point; the old depth is then
    // set back.
    history.SetMaxDepth(history.Count() - 1);
    history.SetMaxDepth(depth);
}

double SampledValueAt(const TGraphHistory& history, double a, double minArg, double maxArg)
{
    if (history.Count() == 0 || a < minArg || a > maxArg)
        return kGraphNoValue;
    TFuncPoint before, after;
    history.SurrPoints(a, &before, &after);
    if (before.Arg == kGraphNoValue || before.Func == kGraphNoValue || after.Arg == kGraphNoValue ||
        after.Func == kGraphNoValue)
        return kGraphNoValue;
    // Two samples at one argument would divide by zero, so the earlier value is used.
    if (before.Arg == after.Arg)
        return before.Func;
    // Straight line between the samples: a = 2.5 between (2, 10) and (3, 20) gives 15.
    return before.Func + (a - before.Arg) / (after.Arg - before.Arg) * (after.Func - before.Func);
}

double ExternalHistoryValueAt(const TGraphHistory& history, double a)
{
    TFuncPoint before, after;
    history.SurrPoints(a, &before, &after);
    if (before.Arg == kGraphNoValue)
        return kGraphNoValue;
    if (before.Arg != after.Arg && after.Arg != kGraphNoValue && before.Func != kGraphNoValue &&
        after.Func != kGraphNoValue)
        return before.Func +
               (a - before.Arg) / (after.Arg - before.Arg) * (after.Func - before.Func);
    // Reached past the newest point, where after is missing, and at a gap.
    return before.Func;
}

int ArgumentCount(double first, double last, double step)
{
    if (!(step > 0.0) || !(last >= first))
        return 0;
    const double span = (last - first) / step;
    // The cap is checked on the double before the cast, so the int cannot overflow.
    if (!std::isfinite(span) || span >= kMaxGraphLoopPoints - 1)
        return kMaxGraphLoopPoints;
    // A hair of tolerance so that a last argument reached by repeated addition counts.
    return static_cast<int>(std::floor(span + 1e-9)) + 1;
}

} // namespace display
