#pragma once
// Where the marks of a graph axis go and which of them carry a label: the arithmetic of
// TAxis, kept apart from drawing so that it can be checked case by case.

#include "components/display/data/GraphGeometry.h"

#include <vector>

namespace display {

enum TAxisMode : unsigned char
{
    amArgument,
    amFunction
};

// Label thinning: automatic, a label at every mark, a label at every other mark.
enum TScaleDensity
{
    sdAuto,
    sdEachLine,
    sdOverLine
};

// Phase of the thinning: counted from the axis origin, so that labels stay on their
// values while the view scrolls, or from the first mark of the view.
enum TMarkingOrder
{
    moFromAxisBegin,
    moFromFrameLeft
};

struct AxisMark
{
    double Value = 0.0;
    int Pos = 0; // pixel column (argument axis) or row (function axis)
    bool Labelled = false;
};

// sdAuto becomes sdEachLine when the marks lie more than labelMeasure pixels apart,
// else sdOverLine; other settings stay.
TScaleDensity EffectiveDensity(TScaleDensity density, double markDistance, int labelMeasure);

// The label flag after a mark.
bool NextLabelFlag(TScaleDensity effective, bool flag);

struct ArgAxisInput
{
    double ViewLeft = 0.0; // argument at the left edge of the view
    double Step = 10.0;
    double CalibrX = 1.0;
    int ClientWidth = 0;
    int PlotLeft = 0; // DrawingRect left
    double MinArg = 0.0;
    bool ShowAngleMark = false;
    TScaleDensity Density = sdAuto;
    TMarkingOrder Order = moFromAxisBegin;
    int LabelMeasure = 0; // widest-label estimate
};
// The argument axis marks of the view, ascending.
std::vector<AxisMark> PlanArgAxisMarks(const ArgAxisInput& input);

struct FuncAxisInput
{
    GraphView View;
    double Step = 10.0;
    double MinFunc = 0.0;
    double MaxFunc = 0.0;
    bool FuncAxisFull = false;
    int ClientHeight = 0;
    bool ShowAngleMark = false;
    TScaleDensity Density = sdAuto;
    TMarkingOrder Order = moFromAxisBegin;
    int LabelMeasure = 0; // text height
};
// The value range the function axis marks cover: first mark and limit.
struct FuncMarkRange
{
    double First = 0.0;
    double End = 0.0;
};
FuncMarkRange FuncAxisRange(const FuncAxisInput& input);
// The function axis marks inside the plot, ascending; marks below the plot bottom are
// left out and do not count for the thinning.
std::vector<AxisMark> PlanFuncAxisMarks(const FuncAxisInput& input);

} // namespace display
