/*
 * Holds a font, a colour number and a number format, and emits Changed when a setter stores a
 * different value. SetFormat is the exception: it stores without notifying. For date and time
 * formats, UpdateTextLength sets the precision to the pattern's length and zeroes the digits.
 * SetDigits and SetPrecision are ignored for those formats. String picks the pattern for the
 * active format, or formats the value as a float with the default locale.
 */
#include "components/display/NumericFont.h"

#include "utils/gui/FontMap.h"

#include "platform/DateTime.h"
#include "utils/DateFormat.h"

namespace display {

namespace {

const QString kCompactDateTime = QStringLiteral("dd.mm.yy hh:nn");

} // namespace

// The platform's default font (a small sans serif) in its local counterpart.
TNumericFont::TNumericFont() : font_(utils::MakeFont(QStringLiteral("MS Sans Serif"), 8)) {}

void TNumericFont::SetFont(const QFont& font)
{
    if (font_ == font)
        return;
    font_ = font;
    Q_EMIT Changed();
}

void TNumericFont::SetColor(int color)
{
    if (color_ == color)
        return;
    color_ = color;
    Q_EMIT Changed();
}

void TNumericFont::SetDigits(int value)
{
    // Digits and precision are only adjustable for the number formats; for date and time formats
    // they follow the patterns.
    if (digits_ == value || !IsNumberFormat(format_))
        return;
    digits_ = value;
    Q_EMIT Changed();
}

void TNumericFont::SetPrecision(int value)
{
    if (precision_ == value || !IsNumberFormat(format_))
        return;
    precision_ = value;
    Q_EMIT Changed();
}

// Date and time formats have no decimals; their precision is the length of their text.
void TNumericFont::UpdateTextLength()
{
    switch (format_) {
    case efDateTime:
        // The one extra character is the space that String puts between the patterns: "dd.mm.yyyy"
        // and "hh:nn:ss" give 10 + 8 + 1 = 19.
        precision_ = dateFormat_.size() + timeFormat_.size() + 1;
        break;
    case efCompactDateTime:
        precision_ = kCompactDateTime.size();
        break;
    case efDate:
        precision_ = dateFormat_.size();
        break;
    case efTime:
        precision_ = timeFormat_.size();
        break;
    default:
        // Number formats keep the precision and digits they had.
        return;
    }
    digits_ = 0;
}

void TNumericFont::SetFloatFormat(TExtFloatFormat value)
{
    if (format_ == value)
        return;
    format_ = value;
    // Leaving or entering a date or time format recomputes the text length before listeners hear
    // of the change.
    UpdateTextLength();
    Q_EMIT Changed();
}

void TNumericFont::SetDateFormat(const QString& value)
{
    if (dateFormat_ == value)
        return;
    dateFormat_ = value;
    // The length is only recomputed when the active format uses the changed pattern.
    if (format_ == efDateTime || format_ == efDate)
        UpdateTextLength();
    Q_EMIT Changed();
}

void TNumericFont::SetTimeFormat(const QString& value)
{
    if (timeFormat_ == value)
        return;
    timeFormat_ = value;
    if (format_ == efDateTime || format_ == efTime)
        UpdateTextLength();
    Q_EMIT Changed();
}

void TNumericFont::SetFormat(const TNumericFormat& format)
{
    format_ = format.Format;
    precision_ = format.Precision;
    digits_ = format.Digits;
}

QString TNumericFont::String(double value) const
{
    QString pattern;
    switch (format_) {
    case efDateTime:
        pattern = dateFormat_ + QLatin1Char(' ') + timeFormat_;
        break;
    case efCompactDateTime:
        pattern = kCompactDateTime;
        break;
    case efDate:
        pattern = dateFormat_;
        break;
    case efTime:
        pattern = timeFormat_;
        break;
    default:
        // The five number formats are passed on by their numeric value as a TFloatFormat.
        return FloatToStrF(value, static_cast<TFloatFormat>(format_), precision_, digits_,
                           FloatFormatSettings::FromLocale(QLocale()));
    }
    try {
        return utils::FormatDateTime(pattern, value);
    } catch (const platform::ConvertError&) {
        return {};
    }
}

void TNumericFont::Assign(const QFont& source)
{
    SetFont(source);
}

void TNumericFont::Assign(const TNumericFont& source)
{
    // Assigning a font to itself returns without emitting Changed.
    if (&source == this)
        return;
    font_ = source.font_;
    color_ = source.color_;
    format_ = source.format_;
    precision_ = source.precision_;
    digits_ = source.digits_;
    dateFormat_ = source.dateFormat_;
    timeFormat_ = source.timeFormat_;
    // One notification covers all the copied settings, where the setters would emit once per
    // field.
    Q_EMIT Changed();
}

} // namespace display
