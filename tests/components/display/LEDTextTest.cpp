/*
 * Tests how numbers and date-times become one character per LED cell. NumberCells and
 * NumberCellsFromText place digits, blanks and a minus, report the cell after which the decimal
 * separator stands, and flag overflow, which fills every cell with '-'. LEDFixedText gives the
 * fixed-point text of a value. TimeText, TimeCells and TimeCellCount build clock and date rows
 * from a date-time.
 */
#include "components/display/LEDText.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>
#include <limits>

using namespace display;

namespace {

struct NumberCase
{
    double value;
    int numDigits;
    int fractionDigits;
    bool leadingZeros;
    const char* cells;
    // 0 when the value has no fraction digits, as every integer case shows.
    int separatorAfter;
    bool overflow;
};

} // namespace

TEST(LEDText, NumbersTurnIntoCells)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Worked cases: 0.5 on 4 cells with 1 decimal gives "  05", since the digit before the
    // separator always shows. -2.5 with no decimals rounds away from zero to "  -3". Asking for 9
    // decimals on 4 cells keeps only 3, giving "5000" with the separator after cell 1.
    const NumberCase cases[] = {
        {0, 6, 0, true, "000000", 0, false},
        {42, 6, 0, false, "    42", 0, false},
        {1234567, 6, 0, true, "------", 0, true},
        {123456, 6, 0, false, "123456", 0, false},
        {1000.5, 4, 1, true, "----", 3, true},
        {0, 4, 1, false, "  00", 3, false},
        {0.5, 4, 1, false, "  05", 3, false},
        {23.45, 4, 1, false, " 234", 3, false}, // 23.45 is 23.4499... in binary
        {-5, 6, 0, true, "-00005", 0, false},
        {-5, 6, 0, false, "    -5", 0, false},
        {-12345, 6, 0, true, "-12345", 0, false},
        {-123456, 6, 0, true, "------", 0, true},
        {-1.5, 6, 1, false, "   -15", 5, false},
        {12.34, 6, 2, true, "001234", 4, false},
        {-0.4, 6, 0, true, "000000", 0, false}, // rounds to zero: no lone minus
        {1e19, 6, 0, true, "------", 0, true},
        {1e18, 8, 0, true, "--------", 0, true},
        {-1e19, 6, 2, true, "------", 4, true},
        {nan, 6, 0, true, "------", 0, true},
        {inf, 4, 1, true, "----", 3, true},
        {-inf, 8, 0, false, "--------", 0, true},
        {7, 1, 0, true, "7", 0, false},
        {999.95, 4, 1, true, "----", 3, true}, // 999.950000000000045 rounds up into a fifth digit
        {-2.5, 4, 0, false, "  -3", 0, false},
        {5, 4, 9, true, "5000", 1, false}, // decimals held to the cells there are
    };
    for (const NumberCase& c : cases) {
        const LEDNumberCells cells =
            NumberCells(c.value, c.numDigits, c.fractionDigits, c.leadingZeros, true);
        EXPECT_EQ(cells.cells, QString::fromLatin1(c.cells)) << "value " << c.value;
        EXPECT_EQ(cells.separatorAfter, c.separatorAfter) << "value " << c.value;
        EXPECT_EQ(cells.overflow, c.overflow) << "value " << c.value;
    }
}

TEST(LEDText, TextsThatAreNotDigitsOverflowInsteadOfShowingZeros)
{
    // Each text here, including an empty text, a lone minus, an embedded minus and two points,
    // must overflow rather than show digits.
    const char* texts[] = {"",    "NAN", "INF", "-INF", "1.00000000000000000E+19",
                           "12a", "-",   "1-2", "1.2.3"};
    for (const char* text : texts) {
        const LEDNumberCells cells =
            NumberCellsFromText(QString::fromLatin1(text), 0, 6, 0, false, true);
        EXPECT_TRUE(cells.overflow) << text;
        EXPECT_EQ(cells.cells, QStringLiteral("------")) << text;
    }
}

TEST(LEDText, InactiveRowIsBlankButKeepsSeparatorAndOverflow)
{
    // An inactive row blanks every cell but still reports the separator position and whether the
    // value overflows, as 99999 does on 4 cells.
    const LEDNumberCells shown = NumberCells(12.5, 4, 1, true, false);
    EXPECT_EQ(shown.cells, QStringLiteral("    "));
    EXPECT_EQ(shown.separatorAfter, 3);
    EXPECT_TRUE(NumberCells(99999, 4, 0, true, false).overflow);
}

TEST(LEDText, FixedTextOfTheValue)
{
    // A negative value that rounds to zero is written without its minus. Very large values switch
    // to exponent form, and NaN is written "NAN".
    EXPECT_EQ(LEDFixedText(1000.5, 1), QStringLiteral("1000.5"));
    EXPECT_EQ(LEDFixedText(-0.04, 1), QStringLiteral("0.0"));
    EXPECT_TRUE(LEDFixedText(2e18, 0).contains(QLatin1Char('E')));
    EXPECT_EQ(LEDFixedText(std::numeric_limits<double>::quiet_NaN(), 2), QStringLiteral("NAN"));
}

TEST(LEDText, TimeAndDateCells)
{
    const double when = platform::EncodeDate(2024, 3, 7) + platform::EncodeTime(9, 5, 3, 0);
    struct Case
    {
        bool date;
        int numDigits;
        bool leadingZeros;
        const char* cells;
    };
    // Time rows show hhmmss, hhmm or hh. Without leading zeros only the first zero is blanked ("
    // 90503"), and 8 cells for a time pad two blanks at the end. Date rows show ddmmyy, or
    // ddmmyyyy on 8 cells. 5 cells yield six characters, matching TimeCellCount(5).
    const Case cases[] = {
        {false, 6, true, "090503"},  {false, 4, true, "0905"},     {false, 2, true, "09"},
        {false, 6, false, " 90503"}, {false, 8, true, "090503  "}, {true, 6, true, "070324"},
        {true, 8, true, "07032024"}, {true, 5, true, "070324"},
    };
    for (const Case& c : cases) {
        const QString text = TimeText(when, c.date, c.numDigits);
        EXPECT_EQ(TimeCells(text, c.numDigits, c.leadingZeros, true), QString::fromLatin1(c.cells))
            << c.date << " " << c.numDigits;
    }
    // No date-time: every cell blank.
    const QString none = TimeText(std::numeric_limits<double>::quiet_NaN(), false, 6);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(TimeCells(none, 6, true, true), QStringLiteral("      "));
    EXPECT_EQ(TimeCells(QStringLiteral("123456"), 6, true, false), QStringLiteral("      "));
}

TEST(LEDText, TimeCellCounts)
{
    // The count rounds up to an even number and stops at 8: 1 gives 2, 7 gives 8, 12 gives 8.
    const int expected[][2] = {{1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 8}, {12, 8}};
    for (const auto& e : expected)
        EXPECT_EQ(TimeCellCount(e[0]), e[1]) << e[0];
}
