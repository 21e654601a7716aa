/*
 * Converts between the day-count doubles, calendar dates, times of day and Qt date-times by way of
 * a straight millisecond line: LinearMs turns a value, whose fraction counts forward even on
 * negative days, into milliseconds from day 0, and FromLinearMs turns such a count back through
 * ComposeDateTime. Calendar dates go through an era-based count of days from 1970-01-01, shifted
 * by that count for 1899-12-30. Now() asks a clock held in an atomic pointer, which falls back to
 * one shared SystemClock.
 */
#include "platform/DateTime.h"

#include <QDate>
#include <QTime>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// Julian day number of 1899-12-30, day 0 of the date-time values.
constexpr qint64 kJulianDayOfZero = 2415019;

// Days from 1970-01-01 to a proleptic Gregorian date (era-based day count).
constexpr qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day is the last day of a year; 146097 is the days
    // in one 400-year Gregorian cycle.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

constexpr qint64 kDaysTo18991230 = DaysFromCivil(1899, 12, 30);
// Day numbers of 0001-01-01 and 9999-12-31 relative to day 0, the bounds every conversion checks.
constexpr qint64 kFirstDay = DaysFromCivil(1, 1, 1) - kDaysTo18991230;
constexpr qint64 kLastDay = DaysFromCivil(9999, 12, 31) - kDaysTo18991230;

// Inverse of DaysFromCivil.
void CivilFromDays(qint64 z, int& year, int& month, int& day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<qint64>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Rounds toward minus infinity, which / does not: FloorDiv(-1, 86400000) is -1, where plain
    // division gives 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A value as a point on a straight millisecond time line (0 = 1899-12-30 00:00), the
// time of day rounded to the nearest millisecond. Unlike the values themselves, this
// line has no fold before day 0, so carries and additions are plain integer sums.
qint64 LinearMs(double value)
{
    // This first check, with a day of slack, keeps NaN, infinities and huge values away from the
    // integer conversions below.
    if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1)
        throw ConvertError("Invalid date-time value");
    const double day = std::trunc(value);
    // The fraction counts forward even on a negative day: -1.25 gives day -1 and 0.25, so linear
    // is -86400000 + 21600000 = -64800000.
    const double fraction = std::fabs(value - day);
    const qint64 ms = std::llround(fraction * kMsPerDay);
    const qint64 linear = static_cast<qint64>(day) * kMsPerDay + ms;
    // Checked again after rounding, since a time in the last half millisecond of 9999-12-31 rounds
    // into day 10000.
    if (linear < kFirstDay * kMsPerDay || linear >= (kLastDay + 1) * kMsPerDay)
        throw ConvertError("Invalid date-time value");
    return linear;
}

double FromLinearMs(qint64 linear)
{
    // Back from -64800000: FloorDiv gives day -1 and ms 21600000, and ComposeDateTime(-1, 0.25)
    // gives -1.25.
    const qint64 day = FloorDiv(linear, kMsPerDay);
    const qint64 ms = linear - day * kMsPerDay;
    return ComposeDateTime(static_cast<double>(day), static_cast<double>(ms) / kMsPerDay);
}

SystemClock& TheSystemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> defaultClock{nullptr};

} // namespace

double EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        throw ConvertError("Invalid date");
    return static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kDaysTo18991230);
}

double EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw ConvertError("Invalid time");
    const qint64 ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    // 06:00:00.000 is 21600000 ms, a quarter of a day, 0.25.
    return static_cast<double>(ms) / kMsPerDay;
}

double ComposeDateTime(double date, double time)
{
    // On a negative day the time is subtracted so that it counts forward from that day's midnight.
    return date < 0 ? date - time : date + time;
}

void DecodeDate(double value, int& year, int& month, int& day)
{
    const qint64 days = FloorDiv(LinearMs(value), kMsPerDay);
    // kDaysTo18991230 turns a day number into days from 1970-01-01, the count CivilFromDays takes.
    CivilFromDays(days + kDaysTo18991230, year, month, day);
}

void DecodeTime(double value, int& hour, int& minute, int& second, int& msec)
{
    const qint64 linear = LinearMs(value);
    const qint64 ms = linear - FloorDiv(linear, kMsPerDay) * kMsPerDay;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

double FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw ConvertError("Invalid date-time");
    const QDateTime local = dateTime.toLocalTime();
    // Julian day numbers differ by whole days, so subtracting that of day 0 gives the day number.
    const qint64 day = local.date().toJulianDay() - kJulianDayOfZero;
    if (day < kFirstDay || day > kLastDay)
        throw ConvertError("Date out of range");
    return FromLinearMs(day * kMsPerDay + local.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(double value)
{
    const qint64 linear = LinearMs(value);
    const qint64 day = FloorDiv(linear, kMsPerDay);
    const int ms = static_cast<int>(linear - day * kMsPerDay);
    return QDateTime(QDate::fromJulianDay(day + kJulianDayOfZero),
                     QTime::fromMSecsSinceStartOfDay(ms));
}

Clock::~Clock() = default;

SystemClock::SystemClock()
{
    timer_.start();
}

double SystemClock::now() const
{
    // Local time is UTC plus the zone's offset. Asking the zone for it reads the zone's
    // file status every time; a zone changes its offset only at a whole minute, so the
    // offset found for the current minute serves the whole minute.
    constexpr qint64 kMsPerMinute = 60000;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = FloorDiv(utcMs, kMsPerMinute);
    qint64 kept = zoneOffset_.load(std::memory_order_relaxed);
    // The initial -1 marks "no offset yet"; otherwise the offset is looked up again only when the
    // minute changes. Minute and offset share one atomic word, so a reader on another thread
    // always gets a matching pair.
    if (kept < 0 || (kept >> 32) != minute) {
        const int offset =
            QDateTime::fromMSecsSinceEpoch(minute * kMsPerMinute, Qt::LocalTime).offsetFromUtc();
        // The offset is stored as 32 unsigned bits so that a negative offset, say -18000 seconds,
        // does not spill into the minute half; the read below turns it back into a signed value.
        kept = (minute << 32) | static_cast<quint32>(offset);
        zoneOffset_.store(kept, std::memory_order_relaxed);
    }
    const qint64 offsetMs = static_cast<qint32>(static_cast<quint32>(kept)) * qint64(1000);
    // kDaysTo18991230 is negative, so subtracting its milliseconds moves the origin from
    // 1970-01-01 back to 1899-12-30.
    return FromLinearMs(utcMs + offsetMs - kDaysTo18991230 * kMsPerDay);
}

qint64 SystemClock::monotonicMs() const
{
    return timer_.elapsed();
}

ManualClock::ManualClock(double start) : now_(start) {}

double ManualClock::now() const
{
    QMutexLocker lock(&mutex_);
    return now_;
}

qint64 ManualClock::monotonicMs() const
{
    QMutexLocker lock(&mutex_);
    return monotonic_;
}

void ManualClock::set(double value)
{
    QMutexLocker lock(&mutex_);
    now_ = value;
}

void ManualClock::advanceMs(qint64 ms)
{
    QMutexLocker lock(&mutex_);
    // Going through the line rounds now_ to whole milliseconds and throws ConvertError if the move
    // leaves years 1..9999.
    now_ = FromLinearMs(LinearMs(now_) + ms);
    monotonic_ += ms;
}

Clock& DefaultClock()
{
    Clock* clock = defaultClock.load();
    // A null pointer means no clock was set, so the shared system clock answers.
    return clock ? *clock : TheSystemClock();
}

void SetDefaultClock(Clock* clock)
{
    defaultClock.store(clock);
}

double Now()
{
    return DefaultClock().now();
}

} // namespace platform
