/*
 * Fills the printed report's rows from two SCADA datasets and formats their level cells. Each
 * loader first resets its part of every row, then parses each field name of the dataset and places
 * the value through the caller's slot-to-row mapping. A field of another kind, or whose slot or
 * level is out of range or has no row, is skipped. ReportCellText then turns a row's temperature
 * and status bytes into a three-character cell.
 */
#include "workstation/model/ReportCells.h"

#include "components/scada/DataSet.h"
#include "utils/Numeric.h"
#include "workstation/model/ParamNames.h"

namespace ws {

namespace {

constexpr int kSlotCount = 1024;
constexpr int kCultureLength = 15;

// The report row of a field's slot, -1 when the field is not of that kind or the slot
// has no row.
int RowOfField(const scada::TField& field, QChar kind, bool withLevel, const ReportRowOfSlot& rowOf,
               int& level)
{
    const std::optional<ParamNameParts> parts = ParseParamName(field.FieldName());
    // Temperature fields must carry a level and culture fields must not; a name that differs is
    // not taken.
    if (!parts || parts->kind != kind || parts->slot >= kSlotCount ||
        (parts->level >= 0) != withLevel)
        return -1;
    if (withLevel && parts->level >= kReportLevelCount)
        return -1;
    level = parts->level;
    // With no mapping given, no field finds a row.
    const int row = rowOf ? rowOf(parts->slot) : -1;
    return row >= 0 && row < kSilageReportCount ? row : -1;
}

QString TrimmedRight(const QString& text)
{
    qsizetype end = text.size();
    // Only trailing spaces are dropped; other blank characters stay.
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace

void LoadReportTemperatures(scada::TDataSet& levelTable, SilageReports& rows,
                            const ReportRowOfSlot& rowOf)
{
    for (TSilageReport& row : rows)
        row.levelTemperatures.fill(-128.0);
    for (int i = 0; i < levelTable.FieldCount(); ++i) {
        const scada::TField* field = levelTable.Fields(i);
        int level = -1;
        const int row = RowOfField(*field, QLatin1Char('S'), true, rowOf, level);
        if (row < 0)
            continue;
        // -128 lies outside -55..125, so ReportCellText shows a status instead of a number for a
        // missing value.
        rows[row].levelTemperatures[level] = field->IsNull() ? -128.0 : field->AsFloat();
    }
}

void LoadReportCultures(scada::TDataSet& objectTable, SilageReports& rows,
                        const ReportRowOfSlot& rowOf)
{
    for (TSilageReport& row : rows) {
        row.culture.clear();
        row.grade.clear();
    }
    for (int i = 0; i < objectTable.FieldCount(); ++i) {
        const scada::TField* field = objectTable.Fields(i);
        int level = -1;
        const int row = RowOfField(*field, QLatin1Char('C'), false, rowOf, level);
        if (row < 0)
            continue;
        const QString text = field->AsString();
        rows[row].culture = TrimmedRight(text.left(kCultureLength));
        const QString grade = text.mid(kCultureLength, 1);
        // One blank in the 16th position means no class.
        rows[row].grade = grade == QLatin1String(" ") ? QString() : grade;
    }
}

QString ReportCellText(const TSilageReport& row, int level)
{
    if (level < 0 || level >= kReportLevelCount)
        return QStringLiteral("   ");
    const double t = row.levelTemperatures[level];
    const uint8_t s = row.levelStatus[level];
    // In range, 23.6 with TMAX 30 gives " 24" and 35 gives "!35"; 110 gives "!**", since "!110"
    // would not fit in three characters.
    if (t >= -55 && t <= 125) {
        const int rounded = utils::RoundToInt(t);
        if (t <= row.TMAX)
            return QStringLiteral("%1").arg(rounded, 3);
        if (t <= 99)
            return QStringLiteral("!%1").arg(rounded, 2);
        return QStringLiteral("!**");
    }
    // The order of these checks is their priority: a missing suspension outranks the level's byte,
    // and sensor absence or switch-off outranks the row's connection faults.
    if (row.status == kReportNoSuspension && level == 0)
        return QStringLiteral("ОП ");
    if (s == kLevelNoSensor)
        return QStringLiteral(" - ");
    if (s == kLevelSensorOff)
        return QStringLiteral(" X ");
    if (row.status == kReportNoConnection)
        return QStringLiteral("НС ");
    if (row.status == kReportShortCircuit)
        return QStringLiteral("КЗ ");
    if (s == kLevelFaulty || s == kLevelOpenCircuit)
        return QStringLiteral("НД ");
    if (s == kLevelShorted)
        return QStringLiteral("КЗ ");
    return QStringLiteral("ДН ");
}

} // namespace ws
