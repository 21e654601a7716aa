#pragma once
// The time graph of applications that supply the value through FuncDefiner, and the
// graph of a function over a fixed argument range.

#include "components/display/CustomTimeGraph.h"

namespace display {

class TTimeGraph : public TCustomTimeGraph
{
    Q_OBJECT

public:
    // One argument unit per pixel: MaxArg is the drawing width as laid out.
    explicit TTimeGraph(QWidget* parent = nullptr);

    // Forgets everything and starts sampling at argument 0 (taProcTime) or at the
    // present clock time in seconds (taCurrentTime).
    void Start();
    void Stop();
};

class TStaticFuncGraph : public TCustomGraph
{
    Q_OBJECT

public:
    // Argument range 0..100.
    explicit TStaticFuncGraph(QWidget* parent = nullptr);

    // Stores the range; with a definer the function range becomes that of its values
    // over the range at Step apart, always including 0. Then Paint.
    void SetArgumentRange(double minArg, double maxArg);
};

} // namespace display
