#include "components/display/LEDText.h"

#include "components/display/FloatFormat.h"
#include "platform/DateTime.h"
#include "utils/DateFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace display {

namespace {

// Fixed-point text is given up for exponent form from this magnitude on (18 digits).
constexpr double kFixedLimit = 1e18;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only an optional leading minus followed by digits can be shown digit by digit.
bool IsShowable(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (IsDigit(s.at(i)))
            continue;
        if (i == 0 && s.at(i) == QLatin1Char('-') && s.size() > 1)
            continue;
        return false;
    }
    return true;
}

} // namespace

QString LEDFixedText(double value, int fractionDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (std::fabs(value) >= kFixedLimit)
        return QString::number(value, 'E', 17);
    // Rounded from the exact binary value: 23.45 is 23.4499... and gives 23.4.
    QString text = FixedDecimals(std::fabs(value), fractionDigits);
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    // A value that rounds to zero shows no sign: "-0.0" would put a lone minus glyph
    // among the zeros.
    if (text.startsWith(QLatin1Char('-')) &&
        text.indexOf(QRegularExpression(QStringLiteral("[1-9]"))) < 0)
        text.remove(0, 1);
    return text;
}

LEDNumberCells NumberCellsFromText(const QString& text, double value, int numDigits,
                                   int fractionDigits, bool leadingZeros, bool active)
{
    LEDNumberCells out;
    if (numDigits < 1)
        return out;
    fractionDigits = qBound(0, fractionDigits, numDigits - 1);

    QString s = text;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    int p = 0; // 1-based position of the separator after it is placed
    if (dot >= 0) {
        out.overflow = dot + 1 > numDigits - fractionDigits + 1;
        s.remove(dot, 1);
        p = numDigits - fractionDigits + 1;
        out.separatorAfter = p - 1;
    } else {
        out.overflow = s.size() > numDigits;
    }
    if (!IsShowable(s)) {
        // Not a number to show (exponent form, NAN, INF, nothing): the overflow pattern,
        // with the separator at its usual place when the row has decimals.
        out.overflow = true;
        p = fractionDigits > 0 ? numDigits - fractionDigits + 1 : 0;
        out.separatorAfter = qMax(p - 1, 0);
    }

    if (out.overflow) {
        s = QString(numDigits, QLatin1Char('-'));
    } else {
        const bool minusInFront = value < 0 && leadingZeros && s.startsWith(QLatin1Char('-'));
        if (minusInFront)
            s[0] = QLatin1Char('0');
        s = s.rightJustified(numDigits, QLatin1Char('0'));
        if (minusInFront)
            s[0] = QLatin1Char('-');
    }

    out.cells.fill(QLatin1Char(' '), numDigits);
    if (!active)
        return out;
    bool allBlank = true;
    for (int i = 1; i <= numDigits; ++i) {
        const QChar c = s.at(i - 1);
        const bool blankZero =
            c == QLatin1Char('0') && !leadingZeros && allBlank && i != p - 1 && i != numDigits;
        if (blankZero)
            continue;
        out.cells[i - 1] = c;
        allBlank = false;
    }
    return out;
}

LEDNumberCells NumberCells(double value, int numDigits, int fractionDigits, bool leadingZeros,
                           bool active)
{
    const int digits = qBound(0, fractionDigits, qMax(numDigits - 1, 0));
    return NumberCellsFromText(LEDFixedText(value, digits), value, numDigits, digits, leadingZeros,
                               active);
}

int TimeCellCount(int numDigits)
{
    if (numDigits < 3)
        return 2;
    if (numDigits < 5)
        return 4;
    if (numDigits < 7)
        return 6;
    return 8;
}

QString TimeText(double value, bool datePart, int numDigits)
{
    const QString format = !datePart        ? QStringLiteral("hhnnss")
                           : numDigits <= 6 ? QStringLiteral("ddmmyy")
                                            : QStringLiteral("ddmmyyyy");
    try {
        return utils::FormatDateTime(format, value);
    } catch (const platform::ConvertError&) {
        return {};
    }
}

QString TimeCells(const QString& text, int numDigits, bool leadingZeros, bool active)
{
    const int n = TimeCellCount(numDigits);
    QString cells(n, QLatin1Char(' '));
    if (!active)
        return cells;
    bool allBlank = true;
    for (int i = 0; i < n && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!IsDigit(c) || (c == QLatin1Char('0') && !leadingZeros && allBlank))
            continue;
        cells[i] = c;
        allBlank = false;
    }
    return cells;
}

} // namespace display
