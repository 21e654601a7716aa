/*
 * Checks FormatDateTime format letters and ParseDate against day values built with
 * platform::EncodeDate and EncodeTime. In these values the whole part counts days and the fraction
 * is the time of day. ParseDate either returns such a value or throws ConvertError.
 */
#include "utils/DateFormat.h"

#include "platform/DateTime.h"
#include "utils/PrintQString.h"

#include <gtest/gtest.h>

using platform::ConvertError;
using platform::EncodeDate;
using platform::EncodeTime;
using namespace utils;

TEST(FormatDateTime, WritesDelphiLikeLetters)
{
    // t is 2024-03-05 13:04:05.067. early falls in year 5, so the cases show four-digit years
    // padded with zeros and two-digit years taken from the last two digits.
    const double t = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 67);
    const double early = platform::ComposeDateTime(EncodeDate(5, 11, 25), EncodeTime(9, 0, 7, 0));
    struct Case
    {
        const char* format;
        double value;
        const char* expected;
    };
    // Worked case -1.25: day -1 is 29.12.1899 (ParseDate gives -1.0 for that date below). The 0.25
    // of a day is read as 06:00, so the time comes from the fraction's size and not from flooring
    // toward the earlier day.
    const Case cases[] = {
        {"dd.mm.yyyy", t, "05.03.2024"},
        {"d.m.yy", t, "5.3.24"},
        {"dd/mm/yyyy ", t, "05/03/2024 "},
        {"yyyy-mm-dd", t, "2024-03-05"},
        {"yyy", t, "2024"},
        {"hh:nn:ss.zzz", t, "13:04:05.067"},
        {"h:n:s.z", t, "13:4:5.67"},
        {"hh:mm", t, "13:04"},       // m after hours is minutes
        {"hh:nn mm", t, "13:04 03"}, // but not after another field
        {"DD.MM.YYYY", t, "05.03.2024"},
        {">>>--dd/mm/yyyy ", t, ">>>--05/03/2024 "},
        {"dd.mm.yyyy", early, "25.11.0005"},
        {"yy hh", early, "05 09"},
        {"dd.mm.yyyy hh:nn", -1.25, "29.12.1899 06:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), c.value),
                  QString::fromUtf8(c.expected))
            << c.format;
}

TEST(ParseDate, ReadsDayMonthYear)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Two-digit years pivot at 50: 00 to 49 become 20xx and 50 to 99 become 19xx. One leading or
    // trailing space is accepted, and the dates 29.02.2000 and 31.12.9999 are both valid.
    const Case cases[] = {
        {"05.03.2024", EncodeDate(2024, 3, 5)},   {"5/3/2024", EncodeDate(2024, 3, 5)},
        {"5-3-24", EncodeDate(2024, 3, 5)},       {"05.03.49", EncodeDate(2049, 3, 5)},
        {"05.03.50", EncodeDate(1950, 3, 5)},     {"05.03.00", EncodeDate(2000, 3, 5)},
        {"05.03.2024 ", EncodeDate(2024, 3, 5)},  {" 29.02.2000", EncodeDate(2000, 2, 29)},
        {"31.12.9999", EncodeDate(9999, 12, 31)}, {"29.12.1899", -1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ParseDate, RefusesOtherTexts)
{
    // Refused texts: days that do not exist (31.04, 29.02.2023), a day or month of zero or out of
    // range, years of three or five digits, a three-digit day, mixed or wrong separators, empty
    // parts, a time alone, and any text after the date.
    const char* bad[] = {"",           "12:30",           "05.03",      "05.03.2024x", "05.03/2024",
                         "31.04.2024", "29.02.2023",      "05.03.202",  "005.03.2024", "05.13.2024",
                         "a.b.c",      "05..2024",        "05,03,2024", "05.03.20245", "00.03.2024",
                         "-5.03.2024", "05.03.2024 12:30"};
    for (const char* text : bad)
        EXPECT_THROW(ParseDate(QString::fromUtf8(text)), ConvertError) << text;
}
