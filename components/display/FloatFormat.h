#pragma once
// Number texts in the platform's five float formats.

#include <QChar>
#include <QLocale>
#include <QString>

namespace display {

enum TFloatFormat
{
    ffGeneral,
    ffExponent,
    ffFixed,
    ffNumber,
    ffCurrency
};

struct FloatFormatSettings
{
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QString currencyString;

    static FloatFormatSettings FromLocale(const QLocale& locale);
};

// |value| in fixed notation with decimals places (0..18), rounded from its exact binary
// value with exact halves away from zero (2.25 gives 2.3, 2.675 is 2.67499... and gives
// 2.67). magnitude must be finite, not negative and below 1e18.
QString FixedDecimals(double magnitude, int decimals);

// value as text:
// - ffGeneral: the shorter of fixed and scientific with precision significant digits,
//   trailing zeros removed; scientific when the exponent reaches precision or the value
//   is below 1e-5 ("1E20", "1.5E-6": a positive exponent has no sign); digits is the
//   least number of exponent digits (0..4);
// - ffExponent: "-d.ddd...E+xxxx" with precision significant digits, digits the least
//   number of exponent digits;
// - ffFixed: digits decimals (0..18), at most precision significant digits; values with
//   more integer digits than precision go scientific as in ffGeneral;
// - ffNumber: ffFixed with thousand separators;
// - ffCurrency: ffNumber followed by a blank and the currency string (when there is one).
// Precision is held to 1..18. "NAN", "INF", "-INF" for values that are not finite; a
// value that rounds to zero has no minus sign.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FloatFormatSettings& settings = {});

} // namespace display
