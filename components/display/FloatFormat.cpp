/*
 * Builds number texts from the significant digits and decimal exponent that printf's %e gives for
 * the magnitude, assembled into general, scientific or fixed notation. FloatToStrF applies the
 * sign, the decimal separator, the thousand separator and the currency last. Grouping inserts
 * kGroupMark instead of the real separator, so replacing '.' with the decimal separator cannot
 * also hit a thousand separator that is itself a '.'.
 */
#include "components/display/FloatFormat.h"

#include <cmath>
#include <cstdio>

namespace display {

namespace {

// Stands for the thousand separator until the decimal point has been replaced.
constexpr QChar kGroupMark(0x1);

// Significant digits (count of them) and the decimal exponent of |value|.
struct Decimal
{
    QString digits; // "12345" for 1.2345e3
    int exponent = 0;
};

Decimal Decompose(double magnitude, int significant)
{
    char buffer[64];
    // %e with significant - 1 decimals rounds to significant digits: 1234.5 with 3 gives
    // "1.23e+03", so digits "123" and exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
    const QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    Decimal d;
    d.digits = text.left(e).remove(QLatin1Char('.'));
    d.exponent = text.mid(e + 1).toInt();
    return d;
}

// The exponent form writes the sign of every exponent ("E+20"); the general form only a
// minus ("1E20", "1E-6").
enum class ExponentSign
{
    Always,
    MinusOnly
};

QString ExponentPart(int exponent, int minDigits, ExponentSign sign)
{
    // The least number of exponent digits is held to 0..4: exponent -6 with minDigits 2 gives
    // "E-06".
    const QString number = QString::number(std::abs(exponent))
                               .rightJustified(qBound(0, minDigits, 4), QLatin1Char('0'));
    if (exponent < 0)
        return QStringLiteral("E-") + number;
    return (sign == ExponentSign::Always ? QStringLiteral("E+") : QStringLiteral("E")) + number;
}

QString StripTrailingZeros(QString digits)
{
    // At least one digit is kept, so "000" becomes "0" rather than empty.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return digits;
}

// "d.ddd" from a digit string (no point when only one digit).
QString Mantissa(const QString& digits)
{
    return digits.size() > 1 ? digits.left(1) + QLatin1Char('.') + digits.mid(1) : digits;
}

QString Scientific(const Decimal& d, int minExponentDigits, bool general)
{
    const QString digits = general ? StripTrailingZeros(d.digits) : d.digits;
    return Mantissa(digits) +
           ExponentPart(d.exponent, minExponentDigits,
                        general ? ExponentSign::MinusOnly : ExponentSign::Always);
}

QString General(double magnitude, int precision, int minExponentDigits)
{
    if (magnitude == 0)
        return QStringLiteral("0");
    const Decimal d = Decompose(magnitude, precision);
    // Scientific once the integer part needs more digits than precision: 1e20 at precision 15 has
    // exponent 20 and gives "1E20".
    if (d.exponent >= precision || magnitude < 1e-5)
        return Scientific(d, minExponentDigits, true);
    const QString digits = StripTrailingZeros(d.digits);
    if (d.exponent < 0)
        return QStringLiteral("0.") + QString(-d.exponent - 1, QLatin1Char('0')) + digits;
    // Pads the whole part with zeros when the digits run short: digits "12" with exponent 3 give
    // "1200".
    const QString whole =
        digits.left(d.exponent + 1).leftJustified(d.exponent + 1, QLatin1Char('0'));
    const QString fraction = digits.mid(d.exponent + 1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

// Fixed notation with decimals places, no more than precision significant digits.
QString Fixed(double magnitude, int precision, int decimals)
{
    // floor(log10) only decides whether all decimals fit in precision: 123.456 with 2 decimals
    // needs 3 + 2 = 5 digits, within precision 15, so FixedDecimals rounds it.
    const int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    if (exponent + 1 + decimals <= precision)
        return FixedDecimals(magnitude, decimals);
    // Otherwise the value is cut to precision digits and the missing decimals become zeros:
    // 123.456, precision 4, 3 decimals gives digits "1235", exponent 2, so "123.500".
    const Decimal d = Decompose(magnitude, precision);
    QString whole;
    QString fraction;
    if (d.exponent >= 0) {
        whole = d.digits.left(d.exponent + 1).leftJustified(d.exponent + 1, QLatin1Char('0'));
        fraction = d.digits.mid(d.exponent + 1);
    } else {
        whole = QStringLiteral("0");
        fraction = QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    }
    // With truncation on, a fraction longer than decimals is also cut down to decimals.
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'), true);
    return decimals > 0 ? whole + QLatin1Char('.') + fraction : whole;
}

QString Grouped(const QString& fixed, QChar thousandSeparator)
{
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    const QString rest = point < 0 ? QString() : fixed.mid(point);
    // Inserts a mark every three digits from the right, never before the first: "1234567" becomes
    // "1,234,567". The sign is added later, so it never shifts the groups.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, thousandSeparator);
    return whole + rest;
}

bool AllZero(const QString& text)
{
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString FixedDecimals(double magnitude, int decimals)
{
    decimals = qBound(0, decimals, 18);
    // An exact half needs just one digit more than kept; 30 more show any other value
    // as off the half.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 30, magnitude);
    const QString wide = QString::fromLatin1(buffer);
    const qsizetype point = wide.indexOf(QLatin1Char('.'));
    const QString rest = wide.mid(point + 1 + decimals);
    // An exact half: the digits after the kept ones are a 5 followed only by zeros.
    const bool half =
        rest.startsWith(QLatin1Char('5')) && rest.mid(1).count(QLatin1Char('0')) == rest.size() - 1;
    if (!half) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
        return QString::fromLatin1(buffer);
    }
    // Rounds the kept digits up by hand, skipping the point and carrying through 9s: 2.25 with 1
    // decimal keeps "2.2" and gives "2.3".
    QString kept = wide.left(decimals > 0 ? point + 1 + decimals : point);
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        if (kept.at(i) == QLatin1Char('.'))
            continue;
        if (kept.at(i) != QLatin1Char('9')) {
            kept[i] = QChar(kept.at(i).unicode() + 1);
            return kept;
        }
        kept[i] = QLatin1Char('0');
    }
    // Every digit was a 9: 9.5 with no decimals turns "9" into "0" and gives "10".
    return QLatin1Char('1') + kept;
}

FloatFormatSettings FloatFormatSettings::FromLocale(const QLocale& locale)
{
    FloatFormatSettings s;
    s.decimalSeparator = locale.decimalPoint().at(0);
    // A locale with no group separator gets a blank.
    s.thousandSeparator =
        locale.groupSeparator().isEmpty() ? QLatin1Char(' ') : locale.groupSeparator().at(0);
    s.currencyString = locale.currencySymbol();
    return s;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FloatFormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = qBound(1, precision, 18);
    const double magnitude = std::fabs(value);

    QString text;
    switch (format) {
    case ffGeneral:
        text = General(magnitude, precision, digits);
        break;
    case ffExponent:
        text = Scientific(Decompose(magnitude, precision), digits, false);
        break;
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        const int decimals = qBound(0, digits, 18);
        // Fixed formats switch to the general form when the rounded exponent reaches precision,
        // with no minimum exponent digits.
        if (magnitude != 0 && Decompose(magnitude, precision).exponent >= precision) {
            text = General(magnitude, precision, 0);
            break;
        }
        text = Fixed(magnitude, precision, decimals);
        if (format != ffFixed)
            text = Grouped(text, kGroupMark);
        break;
    }
    }
    // Only digits before any 'E' decide the minus sign, so -0.001 with 2 decimals gives "0.00" and
    // not "-0.00".
    if (value < 0 && !AllZero(text.section(QLatin1Char('E'), 0, 0)))
        text.prepend(QLatin1Char('-'));
    // The decimal point is replaced before the group marks, as the file's opening comment
    // explains.
    text.replace(QLatin1Char('.'), settings.decimalSeparator);
    text.replace(kGroupMark, settings.thousandSeparator);
    if (format == ffCurrency && !settings.currencyString.isEmpty())
        text += QLatin1Char(' ') + settings.currencyString;
    return text;
}

} // namespace display
