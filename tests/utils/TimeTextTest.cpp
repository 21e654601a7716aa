/*
 * Tests conversion between day-count values, whose whole part is the date and whose fraction is
 * the time of day, and text. FormatTimeText writes only the time of day by a letter format, after
 * rounding to the millisecond. FormatDateTimeText formats the part before the first blank with
 * date rules and the rest with the time rules. ParseTimeText reads hour, minute, second and
 * fraction fields from the front, and ParseDateTimeText needs a date before them. Both parsers
 * throw ConvertError on parts out of range, as the formatters do on values outside the date range.
 */
#include "utils/TimeText.h"

#include "platform/DateTime.h"
#include "utils/PrintQString.h"

#include <gtest/gtest.h>
#include <limits>

using platform::ConvertError;
using platform::EncodeDate;
using platform::EncodeTime;
using namespace utils;

namespace {

const double kDay = EncodeDate(2024, 3, 5);
// One millisecond as a fraction of a day of 86,400,000 ms.
const double kMs = 1.0 / 86400000.0;

struct FormatCase
{
    const char* format;
    double t;
    const char* expected;
};

// Runs each case through the given formatter and names the failing format in the message.
void ExpectFormats(QString (*format)(const QString&, double), const FormatCase* begin,
                   const FormatCase* end)
{
    for (const FormatCase* c = begin; c != end; ++c)
        EXPECT_EQ(format(QString::fromUtf8(c->format), c->t), QString::fromUtf8(c->expected))
            << "format \"" << c->format << '"';
}

} // namespace

TEST(FormatTimeText, WritesFieldsByTheFormat)
{
    const double t = kDay + EncodeTime(13, 4, 5, 67);
    const double morning = EncodeTime(9, 5, 3, 7);
    // Fraction letters give as many digits as there are m's, cut and not rounded, so 67 ms is
    // .067, .06 or .0.
    const FormatCase cases[] = {
        {"h:nn", EncodeTime(9, 5, 0, 0), "9:05"},
        {"hh:nn:ss", t, "13:04:05"},
        {"hh:nn:ss.mmm", t, "13:04:05.067"},
        {"hh:nn:ss.mm", t, "13:04:05.06"},
        {"hh:nn:ss.m", t, "13:04:05.0"},
        {"h:n:s", morning, "9:5:3"},
        {"hh:nn:ss", morning, "09:05:03"},
        {"hh:nn:ss.mmm", morning, "09:05:03.007"},
        {"hh:nn:ss.mm", morning, "09:05:03.00"},
        // the fraction is cut, never rounded
        {"hh:nn:ss.m", EncodeTime(13, 4, 5, 967), "13:04:05.9"},
        {"hh:nn:ss.mm", EncodeTime(13, 4, 5, 999), "13:04:05.99"},
        // only the time of day counts; before day 0 it still counts from midnight
        {"hh:nn", -1.25, "06:00"},
        {"", t, ""},
    };
    ExpectFormats(FormatTimeText, std::begin(cases), std::end(cases));
}

TEST(FormatTimeText, MergesLettersIntoOneFieldDecidedByTheLastLetter)
{
    const double t = EncodeTime(9, 5, 3, 67);
    // Adjacent field letters form one field whose kind the last letter sets, at most two digits
    // wide. So "hn" writes minutes and "hhnnss" writes seconds, while "mmmm" still gives three
    // fraction digits.
    const FormatCase cases[] = {
        {"hhh", t, "09"},    {"hn", t, "05"},
        {"nh", t, "09"},     {"mh", t, "09"},
        {"ms", t, "03"},     {"mmmm", t, "067"},
        {"sm", t, "067"}, // m after another kind of field: three digits
        {"hhnnss", t, "03"}, {"hh nn", t, "09 05"},
        {"[hh]", t, "[09]"}, {"hh-nn-ss", t, "09-05-03"},
        {"M", t, "M"},       {"x:h", t, "x:9"},
    };
    ExpectFormats(FormatTimeText, std::begin(cases), std::end(cases));
}

TEST(FormatTimeText, WritesLiteralsHNSdctAsFields)
{
    // Capital H, N and S act as two-digit fields, and d, c and t give the fraction as tenths,
    // hundredths and thousandths: 967 ms gives .9, .96 and .967.
    const double t = EncodeTime(13, 4, 5, 967);
    const double morning = EncodeTime(9, 5, 3, 7);
    const FormatCase cases[] = {
        {"hh:nn:ss.d", t, "13:04:05.9"}, // data-bus report records: tenths
        {"hh:nn:ss.c", t, "13:04:05.96"}, {"hh:nn:ss.t", t, "13:04:05.967"},
        {"H:N:S", morning, "09:05:03"},   {"H:N:S.t", morning, "09:05:03.007"},
    };
    ExpectFormats(FormatTimeText, std::begin(cases), std::end(cases));
}

TEST(FormatTimeText, RoundsTheValueToMillisecondsFirst)
{
    // 13:04:05.9996 is 13:04:06.000 as the platform decodes it; 23:59:59.9996 is the
    // next day's midnight, never 24:00.
    const FormatCase cases[] = {
        {"hh:nn:ss.mmm", EncodeTime(13, 4, 5, 999) + 0.6 * kMs, "13:04:06.000"},
        {"hh:nn:ss.mmm", kDay + EncodeTime(23, 59, 59, 999) + 0.6 * kMs, "00:00:00.000"},
        {"hh:nn:ss.mmm", kDay + EncodeTime(23, 59, 59, 999) + 0.4 * kMs, "23:59:59.999"},
    };
    ExpectFormats(FormatTimeText, std::begin(cases), std::end(cases));
}

TEST(FormatTimeText, RefusesValuesOutsideTheDateRange)
{
    // NaN and 1e12 days both fall outside the range the platform can decode into a date.
    EXPECT_THROW(FormatTimeText("hh:nn", std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(FormatTimeText("hh:nn", 1e12), ConvertError);
}

TEST(FormatDateTimeText, ChoosesDateOrTimeFormatting)
{
    const double t = kDay + EncodeTime(13, 4, 5, 67);
    // "hh:mm" at 13:04:05.067 writes the fraction's first two digits, 06, in the mm place.
    const FormatCase cases[] = {
        {"hh:nn", t, "13:04"},
        // Time formatting takes "mm" as a fraction; date formatting would give minutes.
        {"hh:mm", t, "13:06"},
        {"dd.mm.yyyy", t, "05.03.2024"},
        {"mm/dd/yy", t, "03/05/24"},
        {"yyyy-mm-dd", t, "2024-03-05"},
        {"dd.mm.yyyy hh:nn:ss.mmm", t, "05.03.2024 13:04:05.067"},
        // exchange logs: the date part up to the blank, "mmm" after it is milliseconds,
        // the trailing blanks stay
        {">>>--dd/mm/yyyy hh:nn:ss.mmm  ", t, ">>>--05/03/2024 13:04:05.067  "},
        {"<<<--dd/mm/yyyy hh:nn:ss.mmm  ", t, "<<<--05/03/2024 13:04:05.067  "},
        {"!!!--dd/mm/yyyy hh:nn:ss.mmm  ", t, "!!!--05/03/2024 13:04:05.067  "},
        {"", t, ""},
    };
    ExpectFormats(FormatDateTimeText, std::begin(cases), std::end(cases));
}

TEST(ParseTimeText, ReadsFieldsFromTheFront)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // The fraction reads as decimal digits after the point, at most three: .5 is 500 ms, .05 is 50
    // ms and .1234 is 123 ms. A missing field counts as 0.
    const Case cases[] = {
        {"7:5:3", EncodeTime(7, 5, 3, 0)},
        {"12:30", EncodeTime(12, 30, 0, 0)},
        {"12:30:15.5", EncodeTime(12, 30, 15, 500)},
        {"12:30:15.05", EncodeTime(12, 30, 15, 50)},
        {"12:30:15.123", EncodeTime(12, 30, 15, 123)},
        {"12:30:15.1234", EncodeTime(12, 30, 15, 123)},
        {"13:04:05.067", EncodeTime(13, 4, 5, 67)},
        {"1:2:3.4", EncodeTime(1, 2, 3, 400)},
        {"09-05-03", EncodeTime(9, 5, 3, 0)}, // any character separates
        {"7", EncodeTime(7, 0, 0, 0)},
        {"12:", EncodeTime(12, 0, 0, 0)}, // a separator alone starts no field
        {"12:30:", EncodeTime(12, 30, 0, 0)},
        {"12:30:15.", EncodeTime(12, 30, 15, 0)},
        {" 5:07", EncodeTime(5, 7, 0, 0)}, // leading blank inside the two characters
        {"+5:07", EncodeTime(5, 7, 0, 0)},
        {"ab:cd", 0.0}, // fields without digits count as 0
        {"", 0.0},
        {"23:59:59.999", EncodeTime(23, 59, 59, 999)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ParseTimeText, RefusesPartsOutOfRange)
{
    // 24 hours, 60 minutes or seconds, and a minus sign in any field all throw instead of
    // wrapping.
    const char* bad[] = {"25:00", "24:00", "12:60", "12:00:60", "-1:00", "12:-5", "12:00:00.-5"};
    for (const char* text : bad)
        EXPECT_THROW(ParseTimeText(QString::fromUtf8(text)), ConvertError) << text;
}

TEST(ParseDateTimeText, ReadsDateAndTime)
{
    // "5/3/24" reads as the same day, day first, with the two-digit year 24 taken as 2024.
    EXPECT_EQ(ParseDateTimeText("05.03.2024 12:30:15.5"), kDay + EncodeTime(12, 30, 15, 500));
    EXPECT_EQ(ParseDateTimeText("05.03.2024"), kDay);
    EXPECT_EQ(ParseDateTimeText("5/3/24 7:5"), kDay + EncodeTime(7, 5, 0, 0));
    // before day 0 the time still counts forward from midnight
    EXPECT_EQ(ParseDateTimeText("29.12.1899 06:00"), -1.25);
}

TEST(ParseDateTimeText, ReadsBackWhatFormatDateTimeTextWrote)
{
    const double values[] = {kDay + EncodeTime(13, 4, 5, 67), EncodeDate(1999, 12, 31),
                             EncodeDate(2049, 1, 1) + EncodeTime(23, 59, 59, 999)};
    // Each value holds whole milliseconds, so formatting with .mmm and parsing back must give the
    // exact double.
    for (double v : values)
        EXPECT_EQ(ParseDateTimeText(FormatDateTimeText("dd.mm.yyyy hh:nn:ss.mmm", v)), v);
}

TEST(ParseDateTimeText, RefusesTextsThatDoNotFit)
{
    // A text without a date, a bad time, 31 April, or letters trailing the date all throw.
    const char* bad[] = {
        "12:30", "12:30:15.5", "", "05.03.2024 25:00", "31.04.2024 10:00", "05.03.2024x 10:00"};
    for (const char* text : bad)
        EXPECT_THROW(ParseDateTimeText(QString::fromUtf8(text)), ConvertError) << text;
}
