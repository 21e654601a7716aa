#pragma once
// Date-time texts with Delphi-like format letters, as the programs' date texts use them.
//
// Format letters (either case): d, dd (day), m, mm (month; minutes when the last field
// before it was h or hh, so "hh:mm" is hours and minutes), yy, yyyy (year; three or more
// y give four digits), h, hh (hours 0..23), n, nn (minutes), s, ss (seconds), z (ms
// without leading zeros), zzz (ms in three digits). One letter writes the number without
// a leading zero, two letters with one; longer runs of d, m, h, n, s split into pairs.
// Every other character, '/', '.', ':', '-' and blanks included, is written as it stands.

#include <QString>

namespace utils {

// Throws platform::ConvertError for a value outside the date-time range.
QString FormatDateTime(const QString& format, double value);

// Date text "day.month.year": the separator is '.', '/' or '-' (the same one twice),
// day and month have 1 or 2 digits, the year 2 (00..49 are 20xx, 50..99 are 19xx) or 4.
// Blanks around the date are allowed. Returns the day number (no time of day); throws
// platform::ConvertError for any other text or a date that does not exist.
double ParseDate(const QString& text);

} // namespace utils
