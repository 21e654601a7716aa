/*
 * Maps each trend range to its axis, turns the axis's units per pixel times the plot width into
 * days, and with that span finds the first record time a plot shows when its newest time sits at
 * the right edge.
 */
#include "workstation/model/TrendRange.h"

#include <algorithm>

namespace ws {

TrendRangeAxis RangeAxis(TimeRange range)
{
    switch (range) {
    case TimeRange::Shift:
        return {ArgFormat::Time, ArgUnit::Minutes, 0.6, 30};
    case TimeRange::Day:
        return {ArgFormat::Time, ArgUnit::Hours, 0.025, 1};
    case TimeRange::Week:
        // A mark at every midnight, labelled with its date, 125 pixels apart.
        return {ArgFormat::Date, ArgUnit::Days, 0.008, 1};
    case TimeRange::Month:
        return {ArgFormat::Date, ArgUnit::Days, 0.035, 1};
    }
    // Reached only by a value outside the four enumerators; it gets the shift axis.
    return {ArgFormat::Time, ArgUnit::Minutes, 0.6, 30};
}

TimeRange RangeOfIndex(int index)
{
    return index >= 0 && index <= 3 ? TimeRange(index) : TimeRange::Shift;
}

double ArgumentDays(double arg, ArgUnit unit)
{
    switch (unit) {
    case ArgUnit::Minutes:
        return arg / 1440.0;
    case ArgUnit::Hours:
        return arg / 24.0;
    case ArgUnit::Days:
        break;
    }
    return arg;
}

double RangeSpanDays(TimeRange range, int plotWidth)
{
    const TrendRangeAxis axis = RangeAxis(range);
    // Day range at 480 pixels: 0.025 × 480 = 12 hours, or 0.5 days; a negative width counts as 0.
    return ArgumentDays(axis.Calibration * std::max(plotWidth, 0), axis.Unit);
}

std::size_t FirstShownPoint(const std::vector<double>& args, TimeRange range, int plotWidth)
{
    if (args.empty())
        return 0;
    // A small tolerance keeps a point that lies exactly on the left edge.
    const double left = args.back() - RangeSpanDays(range, plotWidth) - 1e-9;
    return std::size_t(std::lower_bound(args.begin(), args.end(), left) - args.begin());
}

} // namespace ws
