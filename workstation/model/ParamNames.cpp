/*
 * Builds the zero-padded data-bus parameter names of object slots and levels, and parses such
 * names back into kind, slot and level, with ReadNumber taking each digit run and advancing the
 * shared position.
 */
#include "workstation/model/ParamNames.h"

namespace ws {

namespace {

// Reads the run of digits at `pos`; -1 when there is none or it is absurdly long.
int ReadNumber(const QString& text, qsizetype& pos)
{
    const qsizetype start = pos;
    // isDigit alone also accepts non-ASCII digits; the 0x80 test keeps the run to ASCII.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 0x80)
        ++pos;
    // Capping at six digits keeps toInt within int range.
    if (pos == start || pos - start > 6)
        return -1;
    return text.mid(start, pos - start).toInt();
}

} // namespace

QString SilageParamName(int slot)
{
    // The width is a minimum: slot 7 gives "S007", slot 1000 gives "S1000".
    return QStringLiteral("S%1").arg(slot, 3, 10, QLatin1Char('0'));
}

QString LevelParamName(int slot, int level)
{
    return QStringLiteral("S%1L%2")
        .arg(slot, 3, 10, QLatin1Char('0'))
        .arg(level, 2, 10, QLatin1Char('0'));
}

std::optional<ParamNameParts> ParseParamName(const QString& name)
{
    const QString text = name.trimmed().toUpper();
    if (text.isEmpty() || (text[0] != QLatin1Char('S') && text[0] != QLatin1Char('C')))
        return std::nullopt;
    ParamNameParts parts;
    parts.kind = text[0];
    qsizetype pos = 1;
    parts.slot = ReadNumber(text, pos);
    if (parts.slot < 0)
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos] != QLatin1Char('L'))
            return std::nullopt;
        ++pos;
        parts.level = ReadNumber(text, pos);
        if (parts.level < 0 || pos != text.size())
            return std::nullopt;
    }
    return parts;
}

} // namespace ws
