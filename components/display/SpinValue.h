#pragma once
// Value rules of the spin edit: bounds, steps, which typed characters are accepted, and
// the number texts it reads and writes.

#include <QChar>
#include <QString>
#include <optional>

namespace display {

// The general number format: up to 15 significant digits, the given decimal separator,
// an exponent ("1E20", "1E-5") only for very large or very small magnitudes.
QString FormatGeneralNumber(double value, QChar decimalSeparator);

// The whole text as a number (surrounding blanks allowed); nothing when it is not one,
// empty text included. The decimal separator is the given one, or either of the comma and
// the point, as people type it whatever the locale: "1.5" and "1,5" are both 1.5. No
// grouping of thousands: "1,000.5" is not a number.
std::optional<double> ParseNumber(const QString& text, QChar decimalSeparator);

class SpinValueRules
{
public:
    double MinValue = 0.0;
    double MaxValue = 0.0;
    double Increment = 1.0;
    bool EditorEnabled = true;
    QChar DecimalSeparator = QLatin1Char('.');
    // The most decimals a value may have, as the place it is stored in holds it (0: whole
    // numbers only); -1 for any. A value with more is refused, never rounded or cut.
    int Decimals = -1;

    // The text as a value the edit takes: a number (ParseNumber) within Decimals.
    std::optional<double> Read(const QString& text) const;
    // Why Read refuses the text: it is not a number, or it has too many decimals.
    QString RefusalText(const QString& text) const;
    bool FitsDecimals(double value) const;

    // Clamped into MinValue..MaxValue, unless both bounds are equal (then unchanged).
    double CheckValue(double value) const;
    // CheckValue of the value when its text reads back as a number; nothing for a NaN, an
    // infinity left by the bounds, or a magnitude whose 15-digit text rounds past the
    // largest double: such a value cannot be shown, and is refused.
    std::optional<double> AcceptableValue(double value) const;
    double StepUp(double acceptedValue) const { return CheckValue(acceptedValue + Increment); }
    double StepDown(double acceptedValue) const { return CheckValue(acceptedValue - Increment); }

    // Whether a typed character may enter the text. With the editor enabled: the decimal
    // separator, the comma and the point, signs, digits and characters outside printable
    // ASCII (a letter of another alphabet is caught when the text is read). With the editor
    // disabled only control characters other than backspace pass (Enter, Escape), nothing
    // printable.
    bool IsValidChar(QChar key) const;
};

} // namespace display
