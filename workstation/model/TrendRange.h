#pragma once
// The time ranges of the report form's trends ("Смена", "Сутки", "Неделя", "Месяц"):
// how the argument axis is written and scaled, and which points of a report base a trend
// of a given width shows when it stands at its newest argument.

#include <vector>

namespace ws {

enum class TimeRange
{
    Shift,
    Day,
    Week,
    Month
};

enum class ArgFormat
{
    Time,
    DateTime,
    Date
};

enum class ArgUnit
{
    Minutes,
    Hours,
    Days
};

struct TrendRangeAxis
{
    ArgFormat Format;
    ArgUnit Unit;
    double Calibration; // argument units per pixel
    double Step;        // argument scale step
};

// The axis of a range; an index outside 0..3 reads as the shift.
TrendRangeAxis RangeAxis(TimeRange range);
TimeRange RangeOfIndex(int index);

// An argument (or a span of arguments) in the unit, as days.
double ArgumentDays(double arg, ArgUnit unit);

// Days shown across `plotWidth` pixels.
double RangeSpanDays(TimeRange range, int plotWidth);

// The index of the first of the record times `args` (days, oldest first) shown when the
// newest is at the right edge of a plot `plotWidth` wide; args.size() when there are none.
std::size_t FirstShownPoint(const std::vector<double>& args, TimeRange range, int plotWidth);

} // namespace ws
