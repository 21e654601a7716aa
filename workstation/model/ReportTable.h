#pragma once
// The temporary table "QRBuild<b>.dbf" the printed temperature report of building b is
// made from: one row per object (one column, more than 8 levels) or per pair of objects
// (two columns, up to 8 levels), every field a text.

#include "utils/DbfWriter.h"
#include "workstation/model/ReportCells.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ws {

class PlantModel;

constexpr int kTwoColumnLevels = 8;   // the two-column layout holds up to 8 levels
constexpr int kCultureCellWidth = 15; // CULTURE_L / CULTURE_R
constexpr int kNumberCellWidth = 6;   // NO_L / NO_R

QString QRBuildFileName(int build); // "QRBuild<b>.dbf"
bool IsTwoColumnLayout(int levelCount);
// NO_L, CULTURE_L, LEVEL1_L.. and, in two columns, the same with _R.
utils::DbfFieldList QRBuildFields(int levelCount);

// The culture cell: the culture, then " кл." and the class when there is a class; the
// culture is cut so that the whole fits the 15 characters of the cell.
QString CultureCellText(const QString& culture, const QString& grade);

// The objects of one building in slot order, as the report lists them.
struct BuildReport
{
    int Build = 0;
    int LevelCount = 0;  // the building's largest level count
    int Count = 0;       // entries used in the rows
    int LeftOut = 0;     // objects beyond the 512 entries
    QStringList Numbers; // Number of entry i
};

// Fills `rows` with the objects of building `build` (slot, state word and level status of
// the first suspension, limits) and sets every object's ReportRow: its entry, or -1 for
// objects of other buildings, for objects without suspensions outside group "Силос" and
// for objects beyond the 512 entries. Temperatures and cultures are filled afterwards
// from the report bases (LoadReportTemperatures, LoadReportCultures).
BuildReport FillSilageReports(PlantModel& model, int build, SilageReports& rows);

// The values of each table row, in field order: h = (count + 1) / 2 rows in two
// columns (first half of the entries on the left, second half on the right), count
// rows in one column.
std::vector<QVariantList> QRBuildRows(const BuildReport& report, const SilageReports& rows);

// Writes "QRBuild<b>.dbf" into `folder` with its rows; returns its path. Throws
// platform::DbfError when it cannot be written.
QString WriteReportTable(const QString& folder, const BuildReport& report,
                         const SilageReports& rows);

} // namespace ws
