#pragma once
// Quantities derived from the poll period RequPeriod (ms). A period of 0 or less, which
// a hand-edited settings file can hold, is replaced by the default 15 000 ms wherever
// something is divided by it.

#include <cstdint>

namespace ws {

constexpr int kDefaultRequPeriod = 15000;
constexpr int kDefaultReportIntervalMinutes = 60;
constexpr int kMaxReportIntervalMinutes = 366 * 24 * 60; // a year, leap or not

// The period itself, or the default when it is 0 or less.
int EffectiveRequPeriod(int requPeriod);

// Points kept per data-bus history: eight hours of polls (28 800 000 div period).
int HistoryDepth(int requPeriod);

// Points a history needs beyond which an object's rate is recomputed: half an hour of
// polls (1 800 000 div period).
int RateHistoryThreshold(int requPeriod);

// A report interval (TmaxInterval, TlmaxInterval, minutes) as it is used: 0 or less, or
// beyond a year, gives the default of 60 minutes.
int BoundedReportInterval(int minutes);
// The most rows a report base made for that interval may have: a year of rows (a leap
// year), 8 784 for hourly rows, 527 040 for rows every minute. A larger capacity only
// fills the disk when the file is made.
int ReportCapacityLimit(int minutes);
// The capacity as it is used: 0 or less gives `def`, more than the limit the limit.
int BoundedReportCapacity(int capacity, int minutes, int def);

// The time between two report rows in ms (64-bit: a year of minutes does not fit 32 bits):
// the bounded interval, a whole multiple of the poll period and at least one period.
int64_t ReportIntervalMs(int minutes, int requPeriod);

} // namespace ws
