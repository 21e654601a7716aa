/*
 * Builds the temporary dBase table from which a building's printed temperature report is made.
 * FillSilageReports walks the model's silage slots, takes that building's objects into the rows
 * array, and marks each object's report row. QRBuildFields chooses a one- or two-column field
 * layout from the building's largest level count. QRBuildRows lays the entries out in that layout.
 * WriteReportTable creates the file with those fields and appends the rows.
 */
#include "workstation/model/ReportTable.h"

#include "platform/DbfTable.h"
#include "workstation/model/BusHelpers.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"

#include <QDir>

namespace ws {

namespace {

const QString kSilageGroup = QStringLiteral("Силос");
const QString kClassMark = QStringLiteral(" кл.");

// Adds fields LEVEL1<side>..LEVEL<count><side>, each a 3-character text.
void AddLevelFields(utils::DbfFieldList& fields, int count, const QString& side)
{
    for (int k = 1; k <= count; ++k)
        utils::AddDBFField(fields, QStringLiteral("LEVEL%1%2").arg(k).arg(side), 'C', 3, 0);
}

// Appends one entry's cells: number, culture cell, then levelFields level cells. Levels beyond the
// building's LevelCount are left blank, so every half has as many values as its fields.
// Numbers.value gives an empty text for an entry with no number.
void AppendHalf(QVariantList& values, const BuildReport& report, const SilageReports& rows,
                int entry, int levelFields)
{
    const TSilageReport& row = rows[entry];
    values << report.Numbers.value(entry) << CultureCellText(row.culture, row.grade);
    for (int k = 0; k < levelFields; ++k)
        values << (k < report.LevelCount ? ReportCellText(row, k) : QString());
}

} // namespace

QString QRBuildFileName(int build)
{
    return QStringLiteral("QRBuild%1.dbf").arg(build);
}

bool IsTwoColumnLayout(int levelCount)
{
    return levelCount <= kTwoColumnLevels;
}

utils::DbfFieldList QRBuildFields(int levelCount)
{
    utils::DbfFieldList fields;
    const bool two = IsTwoColumnLayout(levelCount);
    const QStringList sides = two ? QStringList{QStringLiteral("_L"), QStringLiteral("_R")}
                                  : QStringList{QStringLiteral("_L")};
    for (const QString& side : sides) {
        utils::AddDBFField(fields, QStringLiteral("NO") + side, 'C', kNumberCellWidth, 0);
        utils::AddDBFField(fields, QStringLiteral("CULTURE") + side, 'C', kCultureCellWidth, 0);
        // Two columns get kTwoColumnLevels level fields per side. One column gets
        // kReportLevelCount fields on the left side only.
        AddLevelFields(fields, two ? kTwoColumnLevels : kReportLevelCount, side);
    }
    return fields;
}

QString CultureCellText(const QString& culture, const QString& grade)
{
    if (grade.isEmpty())
        return culture.left(kCultureCellWidth);
    const QString tail = kClassMark + grade;
    // With grade "3", the tail " кл.3" has 5 characters, so the culture is cut to 10 and the whole
    // cell fits in 15. qMax keeps the cut from going negative when the tail alone is longer than
    // the cell.
    return culture.left(qMax(0, kCultureCellWidth - int(tail.size()))) + tail;
}

BuildReport FillSilageReports(PlantModel& model, int build, SilageReports& rows)
{
    BuildReport report;
    report.Build = build;
    // The visitor gives every non-null slot's building and level count; the result is the report's
    // LevelCount.
    report.LevelCount = MaxLevelCountInBuild(build, [&model](const ObjectVisitor& visit) {
        for (PlantObject* object : model.SilageSlots)
            if (object)
                visit(object->Build(), object->GetLevelCount());
    });
    // All rows are cleared, so entries from an earlier building cannot linger past Count.
    for (TSilageReport& row : rows)
        row = TSilageReport{};
    for (PlantObject* object : model.SilageSlots) {
        if (!object)
            continue;
        // Every object starts at -1, so each skipped object ends with no report row.
        object->SetReportRow(-1);
        // Skipped objects are those of other buildings, and those with no suspension unless their
        // group is "Силос".
        if (object->Build() != build ||
            (object->TSBCount() == 0 && object->Group() != kSilageGroup))
            continue;
        // Objects past the entry limit are only counted, and their report row stays at -1.
        if (report.Count >= kSilageReportCount) {
            ++report.LeftOut;
            continue;
        }
        TSilageReport& row = rows[report.Count];
        row.slot = object->Slot();
        row.TMAX = object->TMAX();
        row.TMIN = object->TMIN();
        // Rows start as "no sensor" with no value. The first suspension then sets up to
        // kReportLevelCount statuses, and a disabled sensor is marked as off.
        row.levelStatus.fill(kLevelNoSensor);
        row.levelTemperatures.fill(kNoValue);
        if (const TTSBRecord* tsb = object->TSBCount() > 0 ? object->GetTSB(0) : nullptr) {
            row.status = tsb->State;
            for (int j = 0; j < tsb->Count && j < kReportLevelCount; ++j)
                row.levelStatus[j] = tsb->Enabled[j] ? tsb->Status[j] : kLevelSensorOff;
        } else {
            row.status = kReportNoSuspension;
        }
        object->SetReportRow(report.Count);
        report.Numbers << object->Number();
        ++report.Count;
    }
    return report;
}

std::vector<QVariantList> QRBuildRows(const BuildReport& report, const SilageReports& rows)
{
    std::vector<QVariantList> table;
    const bool two = IsTwoColumnLayout(report.LevelCount);
    const int c = report.Count;
    // Two columns put entry i on the left and entry h+i on the right. With 5 entries, h = 3 and
    // the rows hold (0,3), (1,4) and (2); the last row has only a left half.
    const int h = two ? (c + 1) / 2 : c;
    for (int i = 0; i < h; ++i) {
        QVariantList values;
        AppendHalf(values, report, rows, i, two ? kTwoColumnLevels : kReportLevelCount);
        if (two && h + i < c)
            AppendHalf(values, report, rows, h + i, kTwoColumnLevels);
        table.push_back(values);
    }
    return table;
}

QString WriteReportTable(const QString& folder, const BuildReport& report,
                         const SilageReports& rows)
{
    // The file is created with the layout's fields at the building's name in the folder, then
    // opened, and each row is appended in order.
    const QString path = utils::CreateDBFFile(QDir(folder).filePath(QRBuildFileName(report.Build)),
                                              QRBuildFields(report.LevelCount));
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const QVariantList& values : QRBuildRows(report, rows))
        table.append(values);
    return path;
}

} // namespace ws
