#pragma once
// Time texts with a fraction of a second, as the events log, the data-bus report records,
// the report graphs and the link program's exchange logs write and read them.

#include <QString>

namespace utils {

// Writes the time of day of t by a format of fields:
//   h, n, s      hours, minutes, seconds without a leading zero;
//   hh, nn, ss   the same with two digits (any run of two or more letters);
//   m, mm, mmm   the first 1, 2 or 3 digits of the milliseconds (cut, not rounded).
// Letters that follow each other form one field whose kind the last letter decides.
// Every other character is written as it stands, except H, N, S (two-digit hours,
// minutes, seconds) and d, c, t (fraction of 1, 2, 3 digits): "hh:nn:ss.d" gives tenths.
// Throws platform::ConvertError for a value outside the date-time range.
QString FormatTimeText(const QString& format, double t);

// A format with a blank: the part up to and including the first blank is a date format
// (utils::FormatDateTime), the rest goes to FormatTimeText. Without a blank, a format
// that begins with d, m or y is a date format, any other a time format.
QString FormatDateTimeText(const QString& format, double t);

// Reads "h:n:s.f" with one- or two-digit hours, minutes and seconds and up to three
// fraction digits ("5" is 500 ms, "05" 50 ms); any single character separates fields,
// missing fields are 0. Returns the time of day only. Throws platform::ConvertError for
// hours above 23, minutes or seconds above 59 and negative parts.
double ParseTimeText(const QString& text);

// "date time": the date (utils::ParseDate) up to the first blank, the time after it
// (ParseTimeText); without a blank the whole text must be a date. Throws
// platform::ConvertError for a text that does not fit.
double ParseDateTimeText(const QString& text);

} // namespace utils
