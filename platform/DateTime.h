#pragma once
// Date-time values as the programs keep them: the number of days since 1899-12-30
// 00:00 held in a double, in local time. The whole part counts days, the fraction is
// the time of day. Before 1899-12-30 the whole part is negative but the fraction still
// counts forward from that day's midnight: -1.25 is 1899-12-29 06:00 (day -1, plus a
// quarter of a day), not 1899-12-28 18:00. Valid values cover 0001-01-01 to 9999-12-31.
//
// The clock behind Now() is injectable so that code under test can run on a fake clock.

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QtGlobal>
#include <atomic>
#include <stdexcept>

namespace platform {

// Raised when a date, a time or a text cannot be turned into a date-time value
// (or a value into a date and time).
class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Day number of a calendar date (proleptic Gregorian, years 1..9999).
// Throws ConvertError for a month, day or year out of range.
double EncodeDate(int year, int month, int day);

// Fraction of a day of a time of day. Throws ConvertError for negative parts and for
// hour > 23, minute > 59, second > 59 or millisecond > 999.
double EncodeTime(int hour, int minute, int second, int msec);

// Date plus time of day, minding that the fraction of a negative day counts forward:
// ComposeDateTime(-1, 0.25) is -1.25.
double ComposeDateTime(double date, double time);

// Calendar date of a value. The time of day is first rounded to the nearest
// millisecond; a time that rounds up to midnight belongs to the next day.
// Throws ConvertError for NaN, infinities and values outside years 1..9999.
void DecodeDate(double value, int& year, int& month, int& day);

// Time of day of a value, rounded to the nearest millisecond
// (ms = round(fraction * 86400000)); a time that rounds up to 24:00 gives 00:00:00.000.
// Throws ConvertError like DecodeDate.
void DecodeTime(double value, int& hour, int& minute, int& second, int& msec);

// Conversions to and from Qt, in local time. FromQDateTime throws ConvertError for an
// invalid QDateTime or one outside years 1..9999; ToQDateTime throws like DecodeDate.
double FromQDateTime(const QDateTime& dateTime);
QDateTime ToQDateTime(double value);

// A source of the current date-time and of a monotonic millisecond count.
class Clock
{
public:
    virtual ~Clock();
    virtual double now() const = 0;
    virtual qint64 monotonicMs() const = 0;
};

// The machine's clock: local date-time and a monotonic timer started with the object.
class SystemClock : public Clock
{
public:
    SystemClock();
    double now() const override;
    qint64 monotonicMs() const override;

private:
    QElapsedTimer timer_;
    // The UTC minute (high half) and the zone's offset in it in seconds (low half).
    mutable std::atomic<qint64> zoneOffset_{-1};
};

// A clock that moves only when told to; safe to read from other threads.
class ManualClock : public Clock
{
public:
    explicit ManualClock(double start = 0.0);
    double now() const override;
    qint64 monotonicMs() const override;

    // Sets the date-time; the monotonic count is left as it is.
    void set(double value);
    // Moves the date-time and the monotonic count forward by ms milliseconds (the
    // date-time is rounded to whole milliseconds on the way).
    void advanceMs(qint64 ms);

private:
    mutable QMutex mutex_;
    double now_;
    qint64 monotonic_ = 0;
};

// The clock used by Now() and by code that asks for the time. SetDefaultClock does not
// take ownership; nullptr restores the system clock.
Clock& DefaultClock();
void SetDefaultClock(Clock* clock);

// Current local date-time from the default clock.
double Now();

} // namespace platform
