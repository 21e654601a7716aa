/*
 * Formats and parses time-of-day texts. FormatTimeText splits a format into fields with
 * SplitFormat, decodes the time once through the platform layer and appends each field's text.
 * FormatDateTimeText and ParseDateTimeText split at the first blank and hand the date part to the
 * date routines. ParseTimeText walks the text with two small lambdas, one taking one- or two-digit
 * fields and one skipping single separators, then passes the parts to the platform encoder.
 */
#include "utils/TimeText.h"

#include "platform/DateTime.h"
#include "utils/DateFormat.h"

#include <vector>

namespace utils {

namespace {

// Empty marks a field that no letter has started yet; each kind ending in 2 is the two-digit form
// of the kind before it.
enum class FieldKind
{
    Empty,
    Literal,
    Hours,
    Hours2,
    Minutes,
    Minutes2,
    Seconds,
    Seconds2,
    Fraction1,
    Fraction2,
    Fraction3,
};

struct Field
{
    FieldKind kind = FieldKind::Empty;
    QChar literal;
};

std::vector<Field> SplitFormat(const QString& format)
{
    // Starts with one Empty field so the first letter has a field to set; when formatting, a
    // trailing Empty field writes nothing.
    std::vector<Field> fields(1);
    for (const QChar c : format) {
        Field& current = fields.back();
        const bool empty = current.kind == FieldKind::Empty;
        if (c == QLatin1Char('h')) {
            // A letter that follows another letter rewrites the open field, so "nh" becomes
            // Hours2: the last letter decides the kind, and the run counts as two-digit.
            current.kind = empty ? FieldKind::Hours : FieldKind::Hours2;
        } else if (c == QLatin1Char('n')) {
            current.kind = empty ? FieldKind::Minutes : FieldKind::Minutes2;
        } else if (c == QLatin1Char('s')) {
            current.kind = empty ? FieldKind::Seconds : FieldKind::Seconds2;
        } else if (c == QLatin1Char('m')) {
            // Repeated m counts up: the first gives Fraction1, the second Fraction2, any further
            // one Fraction3. An m after another letter, as in "sm", gives Fraction3.
            current.kind = empty                                  ? FieldKind::Fraction1
                           : current.kind == FieldKind::Fraction1 ? FieldKind::Fraction2
                                                                  : FieldKind::Fraction3;
        } else {
            // A non-letter closes any open letter field, takes a field of its own and opens a new
            // Empty one, so "hh:nn" splits into Hours2, Literal ':' and Minutes2.
            if (!empty)
                fields.emplace_back();
            fields.back() = Field{FieldKind::Literal, c};
            fields.emplace_back();
        }
    }
    return fields;
}

// Literals that stand for fields.
FieldKind LiteralField(QChar c)
{
    switch (c.unicode()) {
    case 'H':
        return FieldKind::Hours2;
    case 'N':
        return FieldKind::Minutes2;
    case 'S':
        return FieldKind::Seconds2;
    case 'd':
        return FieldKind::Fraction1;
    case 'c':
        return FieldKind::Fraction2;
    case 't':
        return FieldKind::Fraction3;
    default:
        return FieldKind::Literal;
    }
}

QString Padded(int value, int width)
{
    // Zero-padded to at least `width` digits; a wider value is written whole, not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Value of the leading decimal digits after optional blanks and one sign; 0 if none.
int LeadingNumber(const QString& field)
{
    // For example, " -07x" gives -7, and "+" alone gives 0.
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < field.size() && (field.at(i) == QLatin1Char('-') || field.at(i) == QLatin1Char('+')))
        negative = field.at(i++) == QLatin1Char('-');
    int value = 0;
    for (; i < field.size() && IsAsciiDigit(field.at(i)); ++i)
        value = value * 10 + (field.at(i).unicode() - '0');
    return negative ? -value : value;
}

} // namespace

QString FormatTimeText(const QString& format, double t)
{
    int hour, minute, second, msec;
    platform::DecodeTime(t, hour, minute, second, msec);
    // The milliseconds are always three digits, so taking the left end truncates: 45 ms is "045",
    // so m gives "0" and mm gives "04".
    const QString fraction = Padded(msec, 3);

    QString out;
    for (const Field& field : SplitFormat(format)) {
        FieldKind kind = field.kind;
        if (kind == FieldKind::Literal) {
            // H, N, S, d, c and t are not field letters in SplitFormat, so they arrive here as
            // one-character literals and are mapped to fields.
            kind = LiteralField(field.literal);
            if (kind == FieldKind::Literal) {
                out += field.literal;
                continue;
            }
        }
        switch (kind) {
        case FieldKind::Hours:
            out += QString::number(hour);
            break;
        case FieldKind::Hours2:
            out += Padded(hour, 2);
            break;
        case FieldKind::Minutes:
            out += QString::number(minute);
            break;
        case FieldKind::Minutes2:
            out += Padded(minute, 2);
            break;
        case FieldKind::Seconds:
            out += QString::number(second);
            break;
        case FieldKind::Seconds2:
            out += Padded(second, 2);
            break;
        case FieldKind::Fraction1:
            out += fraction.left(1);
            break;
        case FieldKind::Fraction2:
            out += fraction.left(2);
            break;
        case FieldKind::Fraction3:
            out += fraction;
            break;
        case FieldKind::Empty:
        case FieldKind::Literal:
            break;
        }
    }
    return out;
}

QString FormatDateTimeText(const QString& format, double t)
{
    const qsizetype blank = format.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        return FormatDateTime(format.left(blank + 1), t) + FormatTimeText(format.mid(blank + 1), t);
    // Here m means the month, so a blank-free format that begins with a fraction field, such as
    // "mmm", is handled as a date format.
    if (format.startsWith(QLatin1Char('d')) || format.startsWith(QLatin1Char('m')) ||
        format.startsWith(QLatin1Char('y')))
        return FormatDateTime(format, t);
    return FormatTimeText(format, t);
}

double ParseTimeText(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // Two characters when the second is a digit, else one.
    auto takeField = [&] {
        // In "7:05" the first field is "7", because ':' is not a digit; from position 2 the next
        // field taken is "05".
        const qsizetype length = pos + 1 < size && IsAsciiDigit(text.at(pos + 1)) ? 2 : 1;
        const QString field = text.mid(pos, length);
        pos += field.size();
        return field;
    };
    // A separator and at least one more character must follow the previous field.
    auto skipSeparator = [&] {
        // A separator at the very end, as in "12:", stops parsing, so the minutes stay 0.
        if (pos + 1 >= size)
            return false;
        ++pos;
        return true;
    };

    const int hours = LeadingNumber(takeField());
    int minutes = 0, seconds = 0, msec = 0;
    if (skipSeparator()) {
        minutes = LeadingNumber(takeField());
        if (skipSeparator()) {
            seconds = LeadingNumber(takeField());
            if (skipSeparator()) {
                // The fraction is padded on the right, so "5" becomes "500" and "05" becomes
                // "050"; no more than three characters are taken, and any digits after them are
                // ignored.
                QString digits = text.mid(pos, 3);
                while (digits.size() < 3)
                    digits += QLatin1Char('0');
                msec = LeadingNumber(digits);
            }
        }
    }
    // The parts are passed exactly as read, including negative or out-of-range values, so any
    // rejection happens in EncodeTime.
    return platform::EncodeTime(hours, minutes, seconds, msec);
}

double ParseDateTimeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return ParseDate(text);
    // The date part keeps its trailing blank, in the same way FormatDateTimeText splits a format.
    return platform::ComposeDateTime(ParseDate(text.left(blank + 1)),
                                     ParseTimeText(text.mid(blank + 1)));
}

} // namespace utils
