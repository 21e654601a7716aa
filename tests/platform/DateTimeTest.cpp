/*
 * Tests the day-number format: the whole part counts days from 1899-12-30 (day 0) and the fraction
 * is the time of day. Before day 0 the fraction still counts forward from midnight. The tests
 * cover date and time encoding and decoding with their range checks, rounding to the millisecond,
 * ComposeDateTime and conversion to and from local QDateTime. They also cover the system clock
 * under several TZ settings, the manual clock, and swapping the default clock.
 */
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <iomanip>

using namespace platform;

namespace {

// A calendar date and the day number it must encode to.
struct CalendarCase
{
    int year, month, day;
    double value;
};

// Known day numbers, including both ends of the range and the leap-year rules.
const CalendarCase kCalendar[] = {
    {1899, 12, 30, 0.0},  {1899, 12, 31, 1.0},       {1900, 1, 1, 2.0},     {1900, 3, 1, 61.0},
    {1899, 12, 29, -1.0}, {2000, 2, 29, 36585.0},    {2000, 3, 1, 36586.0}, {2024, 3, 5, 45356.0},
    {1, 1, 1, -693593.0}, {9999, 12, 31, 2958465.0}, {1970, 1, 1, 25569.0},
};

struct DateTimeParts
{
    int year, month, day, hour, minute, second, msec;
};

// Decodes date and time from one value, so a single comparison covers both halves, including a
// carry into the next day.
DateTimeParts Decode(double value)
{
    DateTimeParts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    return p;
}

bool operator==(const DateTimeParts& a, const DateTimeParts& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.msec == b.msec;
}

// gtest calls this to print mismatching parts as a readable date and time.
void PrintTo(const DateTimeParts& p, std::ostream* os)
{
    *os << p.year << '-' << p.month << '-' << p.day << ' ' << p.hour << ':' << p.minute << ':'
        << p.second << '.' << p.msec;
}

} // namespace

TEST(DateTime, EncodesAndDecodesCalendarDates)
{
    for (const auto& c : kCalendar) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value);
        int y = 0, m = 0, d = 0;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST(DateTime, EncodeDateRefusesInvalidDates)
{
    // 1900 is not a leap year, because a century year needs divisibility by 400. Years 0 and 10000
    // fall outside 1 to 9999.
    const int bad[][3] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                          {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& b : bad)
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), ConvertError)
            << b[0] << '-' << b[1] << '-' << b[2];
}

TEST(DateTime, EncodeTimeRefusesPartsOutOfRange)
{
    const int bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000},
                          {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}};
    for (const auto& b : bad)
        EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), ConvertError);
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // 23:59:59.999 is one millisecond short of a whole day: 86399999 of the 86400000 milliseconds
    // in a day.
    EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

TEST(DateTime, DecodesTimeRoundedToNearestMillisecond)
{
    struct Case
    {
        double value;
        DateTimeParts parts;
    };
    // One millisecond as a fraction of a day.
    const double ms = 1.0 / 86400000.0;
    const Case cases[] = {
        {45356.0 + EncodeTime(13, 4, 5, 67), {2024, 3, 5, 13, 4, 5, 67}},
        {45356.0 + 0.4 * ms, {2024, 3, 5, 0, 0, 0, 0}},
        {45356.0 + 0.6 * ms, {2024, 3, 5, 0, 0, 0, 1}},
        // 23:59:59.9996 rounds up into the next day, never to 24:00.
        {45356.0 + EncodeTime(23, 59, 59, 999) + 0.6 * ms, {2024, 3, 6, 0, 0, 0, 0}},
        {45356.0 + EncodeTime(23, 59, 59, 999) + 0.4 * ms, {2024, 3, 5, 23, 59, 59, 999}},
        // Before day 0 the fraction still counts forward from midnight.
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {-0.25, {1899, 12, 30, 6, 0, 0, 0}},
        {-2.75, {1899, 12, 28, 18, 0, 0, 0}},
        {-1.0 - (1.0 - 0.4 * ms), {1899, 12, 30, 0, 0, 0, 0}},
    };
    // The last case is -2 + 0.4 ms. Its day part is -1 (1899-12-29) and its fraction is just under
    // 1, which is 23:59:59.9996. Rounding carries that into 1899-12-30 00:00:00.000.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
        EXPECT_EQ(Decode(c.value), c.parts);
    }
}

TEST(DateTime, ComposeDateTimeMirrorsTheFoldBeforeDayZero)
{
    // For a negative date the time is subtracted to give -1.25, while for day 0 and later it is
    // added. This matches how DecodeTime reads the fraction.
    EXPECT_EQ(ComposeDateTime(-1.0, 0.25), -1.25);
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
    EXPECT_EQ(ComposeDateTime(2.0, 0.25), 2.25);
    EXPECT_EQ(ComposeDateTime(0.0, 0.25), 0.25);
}

TEST(DateTime, DecodeRefusesValuesOutsideTheRange)
{
    // -693594 is one day before 0001-01-01 (-693593), and 2958466 is one day after 9999-12-31.
    const double bad[] = {NAN, INFINITY, -INFINITY, -693594.0, 2958466.0, 1e300};
    // The outputs are never read, since every call must throw.
    int a, b, c, d;
    for (double v : bad) {
        EXPECT_THROW(DecodeDate(v, a, b, c), ConvertError) << v;
        EXPECT_THROW(DecodeTime(v, a, b, c, d), ConvertError) << v;
    }
}

TEST(DateTime, ConvertsToAndFromQDateTimeInLocalTime)
{
    const double value = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 67);
    const QDateTime dt = ToQDateTime(value);
    EXPECT_EQ(dt.date(), QDate(2024, 3, 5));
    EXPECT_EQ(dt.time(), QTime(13, 4, 5, 67));
    EXPECT_EQ(dt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(FromQDateTime(dt), value);

    const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(FromQDateTime(early), -1.25);
    EXPECT_EQ(ToQDateTime(-1.25), early);

    // A UTC time is taken as the local time of the same instant.
    const QDateTime utc = dt.toUTC();
    EXPECT_EQ(FromQDateTime(utc), value);

    EXPECT_THROW(FromQDateTime(QDateTime()), ConvertError);
}

TEST(DateTime, SystemClockFollowsTheMachineClock)
{
    SystemClock clock;
    // The clock's reading must lie between two readings taken from Qt just before and after it.
    const double before = FromQDateTime(QDateTime::currentDateTime());
    const double now = clock.now();
    const double after = FromQDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    const qint64 start = clock.monotonicMs();
    // The monotonic clock must advance by at least the 20 ms slept.
    QThread::msleep(20);
    EXPECT_GE(clock.monotonicMs() - start, 20);
}

TEST(DateTime, SystemClockGivesTheLocalTimeOfEveryZone)
{
    // Zones east and west of UTC, with offsets that are not whole hours, and one with
    // summer time.
    const QByteArray saved = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    for (const char* zone : {"UTC0", "XST-5:45", "YST+3:30", "CET-1CEST,M3.5.0,M10.5.0/3",
                             "EST+5EDT,M3.2.0,M11.1.0"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        // The C library reads TZ again only after tzset, so without it the zone would not change.
        tzset();
        SystemClock clock;
        const double before = FromQDateTime(QDateTime::currentDateTime());
        const double now = clock.now();
        const double again = clock.now();
        const double after = FromQDateTime(QDateTime::currentDateTime());
        EXPECT_LE(before, now);
        EXPECT_LE(now, again);
        EXPECT_LE(again, after);
    }
    // An unset TZ is unset again rather than set to an empty value.
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(DateTime, ManualClockMovesOnlyWhenTold)
{
    // The clock starts 500 ms before midnight, so advancing 700 ms lands on 00:00:00.200 of the
    // next day. The monotonic count starts at 0.
    ManualClock clock(EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 500));
    EXPECT_EQ(clock.monotonicMs(), 0);
    clock.advanceMs(700);
    EXPECT_EQ(Decode(clock.now()), (DateTimeParts{2024, 3, 6, 0, 0, 0, 200}));
    EXPECT_EQ(clock.monotonicMs(), 700);

    clock.set(-1.25);
    EXPECT_EQ(clock.monotonicMs(), 700); // setting the date does not move the timer
    // From -1.25 (06:00 on 1899-12-29), 18 hours and 1 ms is 00:00:00.001 on day 0. Adding 0.75 to
    // the number itself would give -0.5, which decodes to 12:00 on 1899-12-30.
    clock.advanceMs(18 * 3600000 + 1);   // across the fold into day 0
    EXPECT_EQ(Decode(clock.now()), (DateTimeParts{1899, 12, 30, 0, 0, 0, 1}));
    EXPECT_EQ(clock.monotonicMs(), 700 + 18 * 3600000 + 1);
}

TEST(DateTime, DefaultClockCanBeReplacedAndRestored)
{
    // 45356 is 2024-03-05, so this is noon. Advancing 43200000 ms, half a day, gives 45357.0.
    ManualClock fake(45356.5);
    SetDefaultClock(&fake);
    EXPECT_EQ(&DefaultClock(), &fake);
    EXPECT_EQ(Now(), 45356.5);
    fake.advanceMs(43200000);
    EXPECT_EQ(Now(), 45357.0);

    // Passing nullptr puts back the system clock, which must then agree with Qt's current time to
    // within one second.
    SetDefaultClock(nullptr);
    EXPECT_NE(&DefaultClock(), &fake);
    EXPECT_NEAR(Now(), FromQDateTime(QDateTime::currentDateTime()), 1.0 / 86400);
}
