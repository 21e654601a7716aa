// Value rules of the spin edit, driven without a widget.
#include "components/display/SpinValue.h"

#include <gtest/gtest.h>

using display::FormatGeneralNumber;
using display::ParseNumber;
using display::SpinValueRules;

// CheckValue clamps only when MinValue and MaxValue differ. With 0..0 or 5..5 any value passes,
// while with -10..10, -10.5 rises to -10.
TEST(SpinValueRules, CheckValueClampsOnlyWithDistinctBounds)
{
    struct Case
    {
        double min, max, in, out;
    } cases[] = {
        {0, 0, 1e6, 1e6}, {0, 0, -5, -5},   {1, 247, 300, 247},    {1, 247, 0, 1},
        {1, 247, 12, 12}, {5, 5, 100, 100}, {-10, 10, -10.5, -10},
    };
    for (const Case& c : cases) {
        SpinValueRules rules;
        rules.MinValue = c.min;
        rules.MaxValue = c.max;
        EXPECT_EQ(rules.CheckValue(c.in), c.out) << c.min << ".." << c.max << " " << c.in;
    }
}

// Steps clamp after adding Increment: 240 + 10 = 250 becomes 247, 5 - 10 = -5 becomes 1, and 100 -
// 10 gives 90 unchanged.
TEST(SpinValueRules, StepsStartFromTheAcceptedValueAndClamp)
{
    SpinValueRules rules;
    rules.MinValue = 1;
    rules.MaxValue = 247;
    rules.Increment = 10;
    EXPECT_EQ(rules.StepUp(240), 247);
    EXPECT_EQ(rules.StepUp(247), 247);
    EXPECT_EQ(rules.StepDown(5), 1);
    EXPECT_EQ(rules.StepDown(100), 90);
}

// With typing on, the point passes as well as the set comma, and the control codes 8, 13 and 27
// pass. 'a', space and 0x7F are refused, and so is 'E', although ParseNumber reads "1E3". A
// Cyrillic letter passes and is left for ParseNumber to reject.
TEST(SpinValueRules, ValidCharactersWithEditorEnabled)
{
    SpinValueRules rules;
    rules.DecimalSeparator = QLatin1Char(',');
    struct Case
    {
        char16_t key;
        bool valid;
    } cases[] = {
        {u'0', true}, {u'9', true},  {u'+', true},  {u'-', true},  {u',', true},
        {u'.', true}, {u'a', false}, {u'E', false}, {u' ', false}, {0x7F, false},
        {8, true},    {13, true},    {27, true},    {u'ж', true}, // caught when read
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.IsValidChar(QChar(c.key)), c.valid) << int(c.key);
}

// With typing off, even digits and signs are refused, and so is Backspace (8). Of the codes
// checked, only 13 and 27 still pass.
TEST(SpinValueRules, EditorDisabledRefusesEveryPrintableCharacter)
{
    SpinValueRules rules;
    rules.EditorEnabled = false;
    for (char16_t key : {u'0', u'5', u'+', u'-', u'.', u',', u'a', u'ж', u'Ж', u'ё', u'€'})
        EXPECT_FALSE(rules.IsValidChar(QChar(key))) << int(key);
    EXPECT_FALSE(rules.IsValidChar(QChar(8))); // backspace
    EXPECT_TRUE(rules.IsValidChar(QChar(13)));
    EXPECT_TRUE(rules.IsValidChar(QChar(27)));
}

// Either character is read as the separator, whatever is set, but only one may appear, so "1,2,3"
// and the grouped "1,000.5" fail. Surrounding spaces, a leading plus, a bare fraction, a trailing
// point and an exponent are accepted. Empty text, a lone minus and "1e999", beyond double range,
// give an empty optional.
TEST(SpinValueText, ParsesNumbersWithTheGivenSeparator)
{
    struct Case
    {
        const char* text;
        char separator;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", ',', true, 12.5}, {"12.5", ',', true, 12.5},  {"12.5", '.', true, 12.5},
        {"12,5", '.', true, 12.5}, {"1.5", ',', true, 1.5},    {"1,2,3", ',', false, 0},
        {"1.2,3", '.', false, 0},  {"abc", ',', false, 0},     {"007", '.', true, 7},
        {" -3 ", '.', true, -3},   {"+4", '.', true, 4},       {"5.", '.', true, 5},
        {".5", '.', true, 0.5},    {"1E3", '.', true, 1000},   {"", '.', false, 0},
        {"-", '.', false, 0},      {"1-2", '.', false, 0},     {"12ж", '.', false, 0},
        {"1e999", '.', false, 0},  {"1,000.5", '.', false, 0},
    };
    for (const Case& c : cases) {
        const auto value = ParseNumber(QString::fromUtf8(c.text), QLatin1Char(c.separator));
        ASSERT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

// FormatGeneralNumber drops the sign of -0 and the binary noise of 0.1 + 0.2. It prints 1e6, a
// 15-digit whole number and 0.0001 in full. It switches to a capital-E exponent for 1e20 and
// 1.5e-7, with the given separator in the mantissa.
TEST(SpinValueText, FormatsInTheGeneralNumberFormat)
{
    struct Case
    {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {7, '.', "7"},
        {12.5, ',', "12,5"},
        {-0.0, '.', "0"},
        {0.1 + 0.2, '.', "0.3"},
        {1e6, '.', "1000000"},
        {1e20, '.', "1E20"},
        {1.5e-7, ',', "1,5E-7"},
        {0.0001, '.', "0.0001"},
        {123456789012345.0, '.', "123456789012345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneralNumber(c.value, QLatin1Char(c.separator)), QString(c.text))
            << c.text;
}
