#pragma once
// Names of the data-bus parameters of objects and levels, and their parsing back from
// the field names of the report bases: "S007" (object slot 7), "S007L03" (slot 7, level
// 3), "C007" (culture text of slot 7). Slots have at least three digits, so slots
// 1000..1023 have four ("S1000L03", "C1000").

#include <QString>
#include <optional>

namespace ws {

QString SilageParamName(int slot);           // "S%03d"
QString LevelParamName(int slot, int level); // "S%03dL%02d"

struct ParamNameParts
{
    QChar kind; // 'S' or 'C' (upper case)
    int slot = -1;
    int level = -1; // -1 when the name has no level part
    bool operator==(const ParamNameParts&) const = default;
};

// Reads the digits after the leading letter as the slot and, after an "L", the level.
// Empty unless the whole name is a letter, digits and optionally "L" and digits.
std::optional<ParamNameParts> ParseParamName(const QString& name);

} // namespace ws
