/*
 * Exercises number and date texts: FloatToStrF formats by kind, precision and digits with the
 * separators of a FloatFormatSettings, and TNumericFont turns a double into text by its float
 * format. The font's date and time formats take over Precision and Digits: Precision becomes the
 * length of the date and time text, Digits becomes zero, and setters for either are ignored while
 * such a format is set. Assign copies the number settings only when the source is a TNumericFont.
 * SetFormat stores all three values as given and does not emit Changed.
 */
#include "components/display/NumericFont.h"

#include <gtest/gtest.h>
#include <limits>

using namespace display;

TEST(FloatToStrF, PlatformFormats)
{
    const FloatFormatSettings c; // '.' and ','
    struct Case
    {
        double value;
        TFloatFormat format;
        int precision;
        int digits;
        const char* text;
    };
    // In the 123.456 case a precision of 4 allows only four significant digits (123.5), and digits
    // 2 then pads to 123.50. The 1e20 ffFixed case falls back to exponent form. -0.001 rounded to
    // two digits prints without a minus sign. 2.675 and 9.95 round down because their binary
    // values lie just below the half.
    const Case cases[] = {
        {1234.567, ffFixed, 15, 2, "1234.57"},
        {-1234.567, ffFixed, 15, 0, "-1235"},
        {123.456, ffFixed, 4, 2, "123.50"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {1234.567, ffExponent, 15, 3, "1.23456700000000E+003"},
        {-0.00125, ffExponent, 3, 2, "-1.25E-03"},
        {0.1, ffGeneral, 15, 0, "0.1"},
        {1234.5, ffGeneral, 15, 0, "1234.5"},
        {1e20, ffGeneral, 15, 0, "1E20"},
        {-1.5e20, ffGeneral, 15, 3, "-1.5E020"},
        {0.000001, ffGeneral, 15, 0, "1E-6"},
        {0, ffGeneral, 15, 0, "0"},
        {1e20, ffFixed, 15, 2, "1E20"},
        {1e20, ffExponent, 2, 0, "1.0E+20"},
        {2.675, ffFixed, 15, 2, "2.67"}, // 2.67499... in binary
        {-0.125, ffFixed, 15, 2, "-0.13"},
        {9.95, ffFixed, 15, 1, "9.9"},
        {99.5, ffFixed, 15, 0, "100"},
    };
    // Each failure prints the value and the format so the failing row can be found.
    for (const Case& k : cases)
        EXPECT_EQ(FloatToStrF(k.value, k.format, k.precision, k.digits, c),
                  QString::fromLatin1(k.text))
            << k.value << " format " << k.format;
    // These calls pass no settings. The expected text is the same for fixed and general formats.
    EXPECT_EQ(FloatToStrF(std::numeric_limits<double>::quiet_NaN(), ffFixed, 15, 2), "NAN");
    EXPECT_EQ(FloatToStrF(-std::numeric_limits<double>::infinity(), ffGeneral, 15, 2), "-INF");
}

TEST(FloatToStrF, SeparatorsOfTheSettings)
{
    // Swaps the default separators so that both kinds of separator can be seen in the output.
    FloatFormatSettings ru;
    ru.decimalSeparator = QLatin1Char(',');
    ru.thousandSeparator = QLatin1Char('.');
    ru.currencyString = QStringLiteral("р.");
    EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1, ru), QStringLiteral("1.234.567,5"));
    // The currency string follows the number after one space, and the amount keeps its two digits.
    EXPECT_EQ(FloatToStrF(12.5, ffCurrency, 15, 2, ru), QStringLiteral("12,50 р."));
}

TEST(NumericFont, DateTimeFormatFixesPrecisionAndDigits)
{
    TNumericFont font;
    // These are the defaults of a new font.
    EXPECT_EQ(font.Format(), efFixed);
    EXPECT_EQ(font.Precision(), 15);
    EXPECT_EQ(font.Digits(), 2);
    int changes = 0;
    QObject::connect(&font, &TNumericFont::Changed, [&] { ++changes; });

    // Switching to efDateTime emits Changed once. Precision becomes 19, the length of a text such
    // as "31.12.1899 12:00:00".
    font.SetFloatFormat(efDateTime);
    EXPECT_EQ(font.Precision(), 19);
    EXPECT_EQ(font.Digits(), 0);
    EXPECT_EQ(changes, 1);
    // While a date or time format is set these setters change nothing and emit no Changed.
    font.SetDigits(3);
    font.SetPrecision(7);
    EXPECT_EQ(font.Digits(), 0);
    EXPECT_EQ(font.Precision(), 19);
    EXPECT_EQ(changes, 1);

    // Shortening the time pattern to "hh:nn" gives 10 + 1 + 5 = 16 for date and time, 5 for time
    // alone, and 14 for the compact form "30.12.99 00:00".
    font.SetTimeFormat(QStringLiteral("hh:nn"));
    EXPECT_EQ(font.Precision(), 16);
    font.SetFloatFormat(efTime);
    EXPECT_EQ(font.Precision(), 5);
    font.SetDateFormat(QStringLiteral("dd.mm.yy")); // not used by efTime
    EXPECT_EQ(font.Precision(), 5);
    font.SetFloatFormat(efCompactDateTime);
    EXPECT_EQ(font.Precision(), 14);
}

TEST(NumericFont, TextsOfTheFormats)
{
    TNumericFont font;
    font.SetFloatFormat(efCompactDateTime);
    // Zero is midnight of 30.12.1899, and 1.5 is one and a half days after it. A NaN gives an
    // empty text.
    EXPECT_EQ(font.String(0), QStringLiteral("30.12.99 00:00"));
    font.SetFloatFormat(efDateTime);
    EXPECT_EQ(font.String(1.5), QStringLiteral("31.12.1899 12:00:00"));
    font.SetFloatFormat(efDate);
    EXPECT_EQ(font.String(std::numeric_limits<double>::quiet_NaN()), QString());

    // Sets the C locale so that the fixed format is expected to print a decimal point.
    QLocale::setDefault(QLocale::c());
    font.SetFloatFormat(efFixed);
    font.SetDigits(1);
    EXPECT_EQ(font.String(2.25), QStringLiteral("2.3")); // an exact half rounds away from zero
    font.SetDigits(3);
    // The digits pad a whole number with zeros.
    EXPECT_EQ(font.String(-7), QStringLiteral("-7.000"));
}

TEST(NumericFont, AssignCopiesNumberSettingsOnlyFromANumericFont)
{
    TNumericFont target;
    QFont plain(QStringLiteral("Liberation Sans"), 14);
    // A plain QFont passes only its font data: the point size follows it, while the number format
    // stays at the default efFixed.
    target.Assign(plain);
    EXPECT_EQ(target.Font().pointSize(), 14);
    EXPECT_EQ(target.Format(), efFixed);

    TNumericFont source;
    source.SetFloatFormat(efTime);
    source.SetTimeFormat(QStringLiteral("hh:nn"));
    // A TNumericFont source also passes its format, precision, time format and font.
    target.Assign(source);
    EXPECT_EQ(target.Format(), efTime);
    EXPECT_EQ(target.Precision(), 5);
    EXPECT_EQ(target.TimeFormat(), QStringLiteral("hh:nn"));
    EXPECT_EQ(target.Font(), source.Font());
}

TEST(NumericFont, SetFormatStoresWithoutChecksOrNotice)
{
    TNumericFont font;
    int changes = 0;
    QObject::connect(&font, &TNumericFont::Changed, [&] { ++changes; });
    // efDate with precision 3 would be replaced if set through SetFloatFormat. Here it is stored
    // as is and Changed stays silent.
    font.SetFormat({efDate, 3, 7});
    const TNumericFormat f = font.GetFormat();
    EXPECT_EQ(f.Format, efDate);
    EXPECT_EQ(f.Precision, 3);
    EXPECT_EQ(f.Digits, 7);
    EXPECT_EQ(changes, 0);
}
