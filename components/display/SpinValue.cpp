#include "components/display/SpinValue.h"

#include <QRegularExpression>
#include <cmath>

namespace display {

QString FormatGeneralNumber(double value, QChar decimalSeparator)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
        const QString mantissa = text.left(e);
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
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double SpinValueRules::CheckValue(double value) const
{
    if (MinValue == MaxValue)
        return value;
    if (value < MinValue)
        return MinValue;
    if (value > MaxValue)
        return MaxValue;
    return value;
}

bool SpinValueRules::IsValidChar(QChar key) const
{
    const char16_t code = key.unicode();
    const bool control = code < 32;
    if (!EditorEnabled)
        return control && code != 8;
    return key == DecimalSeparator || key == QLatin1Char('.') || key == QLatin1Char(',') ||
           key == QLatin1Char('+') || key == QLatin1Char('-') || (code >= '0' && code <= '9') ||
           control || code >= 128;
}

} // namespace display
