/*
 * Reads and writes the spin edit's number texts and applies its rules to them. FormatGeneralNumber
 * writes a value, and ParseNumber reads text back. SpinValueRules adds decimal limits, bounds and
 * keystroke filtering on top. AcceptableValue ties them together: it refuses a clamped value whose
 * written text ParseNumber would not read, so the edit never shows a text it would itself refuse.
 */
#include "components/display/SpinValue.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace display {

QString FormatGeneralNumber(double value, QChar decimalSeparator)
{
    // -0.0 compares equal to 0.0, so this turns it into +0.0.
    if (value == 0.0)
        value = 0.0; // no "-0"
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
        const QString mantissa = text.left(e);
        // toInt drops the sign's plus and any leading zeros: "+20" gives 20 and "-07" gives -7.
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

std::optional<double> ParseNumber(const QString& text, QChar decimalSeparator)
{
    // The given separator, the comma and the point all read as the point.
    QString plain = text.trimmed();
    plain.replace(decimalSeparator, QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only points reach the pattern. "5." and ".5" match, while "." alone, "e5" and "1.000.5"
    // (from "1,000.5") do not.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Catches a magnitude beyond the double range, such as "1e400".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool SpinValueRules::FitsDecimals(double value) const
{
    if (Decimals < 0)
        return true;
    // Compared after scaling, with room for the binary error of a typed decimal ("0,15").
    const double scaled = value * std::pow(10.0, Decimals);
    // With Decimals 2, 0.15 scales to 15.000000000000002 and passes; 0.155 scales to 15.5 and is
    // refused.
    return std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled));
}

std::optional<double> SpinValueRules::Read(const QString& text) const
{
    const std::optional<double> value = ParseNumber(text, DecimalSeparator);
    if (!value || !FitsDecimals(*value))
        return std::nullopt;
    return value;
}

QString SpinValueRules::RefusalText(const QString& text) const
{
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    // Checked in the same order as Read: not a number first, then the whole-number message, then
    // the count of decimals.
    if (!ParseNumber(text, DecimalSeparator))
        return quoted + QStringLiteral(" не является числом !");
    if (Decimals == 0)
        return quoted + QStringLiteral(" не является целым числом !");
    return quoted + QStringLiteral(": допускается не более %1 %2 после запятой !")
                        .arg(Decimals)
                        .arg(Decimals == 1 ? QStringLiteral("знака") : QStringLiteral("знаков"));
}

double SpinValueRules::CheckValue(double value) const
{
    // The default bounds are both 0, so an edit left that way does not clamp.
    if (MinValue == MaxValue)
        return value;
    if (value < MinValue)
        return MinValue;
    if (value > MaxValue)
        return MaxValue;
    return value;
}

std::optional<double> SpinValueRules::AcceptableValue(double value) const
{
    const double checked = CheckValue(value);
    // A NaN passes CheckValue unchanged and fails the pattern. A value just below the largest
    // double, written with 15 digits, reads back as infinity and is refused.
    if (!ParseNumber(FormatGeneralNumber(checked, DecimalSeparator), DecimalSeparator))
        return std::nullopt;
    return checked;
}

bool SpinValueRules::IsValidChar(QChar key) const
{
    const char16_t code = key.unicode();
    const bool control = code < 32;
    // Backspace (8) is refused, so a disabled editor cannot delete either.
    if (!EditorEnabled)
        return control && code != 8;
    return key == DecimalSeparator || key == QLatin1Char('.') || key == QLatin1Char(',') ||
           key == QLatin1Char('+') || key == QLatin1Char('-') || (code >= '0' && code <= '9') ||
           control || code >= 128;
}

} // namespace display
