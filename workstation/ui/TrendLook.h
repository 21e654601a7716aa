#pragma once
// The look every trend of the workstation shares: a dark plot with a dotted grid, a time
// axis along the bottom and a temperature axis in whole degrees along the left, both
// labelled in bold in their bands, the curve drawn bold with the values outside the
// object's limits in the limit colours, and the temperature unit in the corner under the
// temperature labels. The vertical scale follows the object's limits (SetTrendScale), so
// no trend has a vertical scroll bar.

#include "components/display/NumericFont.h"

#include <QString>

class QLabel;

namespace display {
class TCustomGraph;
}

namespace ws {

constexpr int kTrendPlotColor = 0x000000;
constexpr int kTrendCurveColor = 0x00FF00;     // lime
constexpr int kTrendBelowTminColor = 0xFF8000; // light blue: the TMIN line and values under it
constexpr int kTrendAboveTmaxColor = 0x0000FF; // red: the TMAX line and values over it
constexpr int kTrendMarkerColor = 0xFFFFFF;    // white: the locator's line
constexpr int kTrendTimeBand = 24;             // the time labels, with room for the unit

// Plot and curve colours, both axes shown and labelled, no vertical scroll bar. The time axis still
// needs its labels and step (SetTrendTimeAxis).
void ApplyTrendLook(display::TCustomGraph& graph);

// The time axis: a mark every `step` argument units, labelled by `format` as "hh:nn"
// (efTime), "dd.mm" (efDate) or "dd.mm hh:nn" (efDateTime).
void SetTrendTimeAxis(display::TCustomGraph& graph, display::TExtFloatFormat format, double step);

// The unit of the temperature axis in the corner under its labels, beside the time
// labels; it stays there as the trend is resized. Returns the label ("TrendFuncUnits").
QLabel* AddTrendUnit(display::TCustomGraph& graph, const QString& unit);

} // namespace ws
