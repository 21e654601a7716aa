/*
 * Turns a date-time value into text by walking a format string one letter run at a time, and reads
 * a "day.month.year" text back into a day number. FormatDateTime decodes the value once, then each
 * run of a format letter writes one zero-padded field and moves past the whole run. ParseDate
 * scans the trimmed text with two local readers that share one position and throw ConvertError at
 * the first mismatch.
 */
#include "utils/DateFormat.h"

#include "platform/DateTime.h"

namespace utils {

namespace {

// Length of the run of letter (either case) at pos, at most maxRun.
int RunLength(const QString& s, qsizetype pos, char letter, int maxRun)
{
    // Counts the run case-insensitively and stops at maxRun, so "dddd" is read as two runs of 2
    // and each writes the day.
    int n = 0;
    while (n < maxRun && pos + n < s.size() && s.at(pos + n).toLower() == QLatin1Char(letter))
        ++n;
    return n;
}

QString Number(int value, int width)
{
    // The width is a minimum: width 1 adds no zero, and a value wider than the width is never cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

[[noreturn]] void NotADate(const QString& text)
{
    throw platform::ConvertError("'" + text.toStdString() + "' is not a valid date");
}

} // namespace

QString FormatDateTime(const QString& format, double value)
{
    int year, month, day, hour, minute, second, msec;
    platform::DecodeDate(value, year, month, day);
    platform::DecodeTime(value, hour, minute, second, msec);

    QString out;
    // Set after each letter run and true only when that run was h, so in "hh:mm" the m run gives
    // minutes, while after "dd" it gives the month.
    bool afterHours = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const char letter = c.toLower().toLatin1();
        int run = 0;
        switch (letter) {
        case 'd':
            run = RunLength(format, i, 'd', 2);
            out += Number(day, run);
            break;
        case 'm':
            run = RunLength(format, i, 'm', 2);
            out += Number(afterHours ? minute : month, run);
            break;
        case 'y':
            // A y run is never capped, so "yyy" consumes all three letters and writes four digits;
            // one or two y write year % 100 in two digits, e.g. 2024 gives "24".
            run = RunLength(format, i, 'y', int(format.size()));
            out += run <= 2 ? Number(year % 100, 2) : Number(year, 4);
            break;
        case 'h':
            run = RunLength(format, i, 'h', 2);
            out += Number(hour, run);
            break;
        case 'n':
            run = RunLength(format, i, 'n', 2);
            out += Number(minute, run);
            break;
        case 's':
            run = RunLength(format, i, 's', 2);
            out += Number(second, run);
            break;
        case 'z':
            run = RunLength(format, i, 'z', 3);
            // Only a run of exactly three pads to three digits; "zz" consumes both letters and
            // writes msec 7 as "7".
            out += Number(msec, run == 3 ? 3 : 1);
            break;
        default:
            out += c;
            ++i;
            continue; // literals leave the hours flag as it is
        }
        afterHours = letter == 'h';
        // Each run is at least 1 long because the letter at i matched, so the loop always
        // advances.
        i += run;
    }
    return out;
}

double ParseDate(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    // Reads a run of ASCII digits of minDigits..maxDigits length.
    auto readNumber = [&](int minDigits, int maxDigits, int& digits) {
        int value = 0;
        digits = 0;
        while (pos < s.size() && IsAsciiDigit(s.at(pos)) && digits < maxDigits) {
            value = value * 10 + (s.at(pos).unicode() - '0');
            ++pos;
            ++digits;
        }
        if (digits < minDigits)
            NotADate(text);
        return value;
    };
    // With a null expected character any of the three separators is accepted and returned; the
    // second call passes that one back, so "1.2/2020" fails.
    auto readSeparator = [&](QChar expected) {
        if (pos >= s.size())
            NotADate(text);
        const QChar c = s.at(pos++);
        const bool known = c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-');
        if (!known || (!expected.isNull() && c != expected))
            NotADate(text);
        return c;
    };

    int digits = 0;
    const int day = readNumber(1, 2, digits);
    const QChar separator = readSeparator(QChar());
    const int month = readNumber(1, 2, digits);
    readSeparator(separator);
    int year = readNumber(2, 4, digits);
    // Four digits at most are read, so a five-digit year leaves one digit behind and fails the
    // end-of-text test, as does any trailing text; three digits are refused outright.
    if (digits == 3 || pos != s.size())
        NotADate(text);
    if (digits == 2)
        year += year < 50 ? 2000 : 1900;
    return platform::EncodeDate(year, month, day);
}

} // namespace utils
