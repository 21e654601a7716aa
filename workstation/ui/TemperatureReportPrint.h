#pragma once
// The printed temperature report "КАРТА ТЕМПЕРАТУРНОГО РЕЖИМА" of one building, drawn
// from its temporary table QRBuild<b>.dbf on any paged device (a printer, a PDF file, the
// print preview): title, column headers, one line per table row, the legend and the
// signature lines kept together with the last rows.

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace ws {

struct PrintedReportTitles
{
    int Build = 1;
    QString DeptTitle;
    QString BuildTitle;
    QString FactoryTitle;
    QString Chief;
    int FirstColHeader = 0;
    QString Date;    // "dd.mm.yyyy"
    QString Time;    // "hh:mm"
    QString Ambient; // "+12°C" or empty
};

inline const QString kReportTitleText = QStringLiteral("КАРТА ТЕМПЕРАТУРНОГО РЕЖИМА");
// The legend under the table, one line each.
QStringList ReportLegendLines();
// The first column's header by the building's FirstColHeader setting.
QString FirstColumnHeader(int setting);
// The colour of a level cell: with colours, status codes dark red and readings above the
// limit red; everything else black.
QColor LevelCellColor(const QString& text, bool colored);

// Draws the report of the table at `tablePath` for `levelCount` levels on `printer`
// (its page and margins set by the caller). Throws platform::DbfError when the table
// cannot be read.
void PaintTemperatureReport(QPrinter& printer, const QString& tablePath, int levelCount,
                            const PrintedReportTitles& titles, bool colored);

// One building's report: its table and titles.
struct BuildingReport
{
    QString TablePath;
    int LevelCount = 0;
    PrintedReportTitles Titles;
};

// Draws the reports of several buildings as one document, in the given order, each
// building starting on a new page. Throws platform::DbfError when a table cannot be read
// (before anything is drawn).
void PaintTemperatureReports(QPrinter& printer, const std::vector<BuildingReport>& reports,
                             bool colored);

// Writes the report as a PDF file (A4 portrait, margins in millimetres).
void PrintTemperatureReportToPdf(const QString& pdfPath, const QString& tablePath, int levelCount,
                                 const PrintedReportTitles& titles, const QMarginsF& marginsMm,
                                 bool colored);
// Page setup shared by every output: A4 portrait and the margins in millimetres.
void SetupReportPage(QPrinter& printer, const QMarginsF& marginsMm);

} // namespace ws
