/*
 * Draws temperature reports, read from DBF tables, onto a QPrinter in millimetre coordinates.
 * PaintTemperatureReports opens every table first and begins one QPainter for the whole document.
 * For each report it then builds a fresh ReportPainter, which lays out the column sets from the
 * page width and level count and paints the title and the headers. It then paints the rows,
 * breaking pages and repeating the headers, and ends with the legend and signatures. The free
 * helpers (legend lines, first header text, level cell colour, A4 page setup) are the shared
 * pieces that every output path uses.
 */
#include "workstation/ui/TemperatureReportPrint.h"

#include "platform/DbfTable.h"
#include "workstation/model/ReportTable.h"
#include "workstation/ui/CellTextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

namespace ws {

namespace {

constexpr double kRowMm = 5.0;
// The header band is split in two: the upper half holds the "значение температур" caption over all
// levels and the lower half holds one Д1..Дn cell per level.
constexpr double kHeaderMm = 12.0;
constexpr double kCellPaddingMm = 0.5;

// Columns of one half (or of the single column) in millimetres from the left margin.
struct ColumnSet
{
    // This suffix is appended to the field names NO, CULTURE and LEVELk, so each half reads its
    // own columns of the same table row.
    QString side; // "_L" or "_R"
    // These are widths in millimetres, except left, which is the set's x offset; culture is
    // computed last from what the other columns leave.
    double left = 0;
    double number = 0;
    double culture = 0;
    double level = 0;
};

class ReportPainter
{
public:
    // Paints with `painter`, already begun on `printer`.
    ReportPainter(QPrinter& printer, QPainter& painter, const PrintedReportTitles& titles,
                  int levelCount, bool colored)
        : printer_(printer), titles_(titles), levelCount_(levelCount), colored_(colored),
          painter_(painter)
    {
        // This is the area inside the margins, in millimetres; every y used below starts at 0 at
        // its top, and heightMm_ is the limit for page breaks.
        const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        widthMm_ = page.width();
        heightMm_ = page.height();
        // The resolution is in dots per inch, so dividing by 25.4 gives dots per millimetre; at
        // 600 dpi that is about 23.62.
        pxPerMm_ = printer.resolution() / 25.4;
    }

    void Paint(const platform::DbfTable& table)
    {
        layoutColumns();
        // The summary space is the legend lines plus four rows for the gap and the signatures;
        // with the five legend lines that is (5 + 4) * 5 = 45 mm.
        const double summaryMm = (ReportLegendLines().size() + 4) * kRowMm;
        double y = paintTitle();
        y = paintHeaders(y);
        const int rows = table.rowCount();
        for (int r = 0; r < rows; ++r) {
            // The last row goes with the legend and signatures onto one page.
            const double need = kRowMm + (r == rows - 1 ? summaryMm : 0);
            // On a new page only the headers are repeated, from the page's top; the title stays on
            // the first page.
            if (y + need > heightMm_) {
                printer_.newPage();
                y = paintHeaders(0);
            }
            y = paintRow(table, r, y);
        }
        // With no rows the loop never reserved room for the summary, so the same check is made
        // here before the summary is drawn.
        if (rows == 0 && y + summaryMm > heightMm_) {
            printer_.newPage();
            y = 0;
        }
        // One empty row separates the table from the legend.
        paintSummary(y + kRowMm);
    }

private:
    // Converts millimetres to device pixels, the coordinates QPainter uses on the printer.
    QRectF mm(double x, double y, double w, double h) const
    {
        return QRectF(x * pxPerMm_, y * pxPerMm_, w * pxPerMm_, h * pxPerMm_);
    }
    void setFont(double pt, bool bold = false)
    {
        QFont font(QStringLiteral("Courier New"));
        // The TypeWriter hint lets Qt pick another fixed-pitch font when Courier New is absent.
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSizeF(pt);
        font.setBold(bold);
        painter_.setFont(font);
    }
    void text(const QRectF& r, const QString& s, int flags, const QColor& color = Qt::black)
    {
        painter_.setPen(color);
        painter_.drawText(r, flags, s);
    }
    void cell(const QRectF& r, const QString& s, const QColor& color = Qt::black)
    {
        // A pen of width 0 is Qt's cosmetic pen: one device pixel wide at any resolution.
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawRect(r);
        text(r, s, Qt::AlignCenter | Qt::TextWordWrap, color);
    }
    // A cell whose text is set smaller, or onto two lines, where it is wider than the cell,
    // never below kSmallestCellPt (CellTextFit.h).
    void fittedCell(const QRectF& r, const QString& s)
    {
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawRect(r);
        // The current font is saved and restored at the end, so a shrunken culture cell does not
        // shrink the cells drawn after it.
        const QFont normal = painter_.font();
        const double padding = kCellPaddingMm * pxPerMm_;
        // Padding is taken off the left and right only; the text keeps the full row height.
        const QRectF inside = r.adjusted(padding, 0, -padding, 0);
        const CellText fitted = FitCellText(s, normal, inside.size(), painter_.device());
        QFont font = normal;
        font.setPointSizeF(fitted.PointSize);
        painter_.setFont(font);
        const double lineHeight = QFontMetricsF(font, painter_.device()).height();
        // This centres the block of lines vertically: with two lines of height h, the first starts
        // h above the cell's centre.
        double top = inside.center().y() - lineHeight * fitted.Lines.size() / 2;
        for (const QString& line : fitted.Lines) {
            text(QRectF(inside.left(), top, inside.width(), lineHeight), line, Qt::AlignCenter);
            top += lineHeight;
        }
        painter_.setFont(normal);
    }

    // This appends to sets_, so it runs once per painter; widths are shares of 352 units per half
    // or 704 per page. For example, with 8 levels on one 190 mm column, a level is 190 * 60 / 704
    // ≈ 16.19 mm, the number is 190 * 62 / 704 ≈ 16.73 mm and the culture gets the remaining ≈
    // 43.77 mm.
    void layoutColumns()
    {
        if (IsTwoColumnLayout(levelCount_)) {
            const double half = widthMm_ / 2;
            const double level = half * qMax(180 / levelCount_, 28) / 352.0;
            for (const QString& side : {QStringLiteral("_L"), QStringLiteral("_R")}) {
                ColumnSet set{side, side == QLatin1String("_L") ? 0 : half, half * 62 / 352.0, 0,
                              level};
                // The 2 mm taken from each half leaves a gap to the right of each half's last
                // level column.
                set.culture = half - 2 - set.number - level * levelCount_;
                sets_.push_back(set);
            }
        } else {
            const double level = widthMm_ * qMax(480 / levelCount_, 30) / 704.0;
            ColumnSet set{QStringLiteral("_L"), 0, widthMm_ * 62 / 704.0, 0, level};
            set.culture = widthMm_ - set.number - level * levelCount_;
            sets_.push_back(set);
        }
    }

    double paintTitle()
    {
        setFont(14, true);
        text(mm(0, 0, widthMm_, 8), kReportTitleText + QLatin1Char(' ') + titles_.BuildTitle,
             Qt::AlignHCenter | Qt::AlignVCenter);
        setFont(10, true);
        text(mm(0, 8, widthMm_, 6), titles_.DeptTitle, Qt::AlignHCenter | Qt::AlignVCenter);
        setFont(9);
        text(mm(0, 14, widthMm_, 5), titles_.FactoryTitle, Qt::AlignRight | Qt::AlignVCenter);
        text(mm(0, 19, widthMm_, 5), QStringLiteral("УТВЕРДИЛ:"),
             Qt::AlignRight | Qt::AlignVCenter);
        text(mm(0, 24, widthMm_, 5), titles_.Chief + QStringLiteral(" ____________"),
             Qt::AlignRight | Qt::AlignVCenter);
        text(mm(0, 30, widthMm_, 5),
             QStringLiteral("Дата: %1   Время: %2   "
                            "Осреднённая температура окружающей среды: %3")
                 .arg(titles_.Date, titles_.Time, titles_.Ambient),
             Qt::AlignLeft | Qt::AlignVCenter);
        // The title block ends at 35 mm; the headers start 2 mm below it.
        return 37;
    }

    double paintHeaders(double y)
    {
        setFont(8, true);
        for (const ColumnSet& set : sets_) {
            double x = set.left;
            cell(mm(x, y, set.number, kHeaderMm), FirstColumnHeader(titles_.FirstColHeader));
            x += set.number;
            // The leading newline moves the word onto the lower line of the tall header cell.
            cell(mm(x, y, set.culture, kHeaderMm), QStringLiteral("\nкультура"));
            x += set.culture;
            cell(mm(x, y, set.level * levelCount_, kHeaderMm / 2),
                 QStringLiteral("значение температур"));
            for (int k = 1; k <= levelCount_; ++k)
                cell(mm(x + (k - 1) * set.level, y + kHeaderMm / 2, set.level, kHeaderMm / 2),
                     QStringLiteral("Д%1").arg(k));
        }
        return y + kHeaderMm;
    }

    double paintRow(const platform::DbfTable& table, int row, double y)
    {
        setFont(9);
        for (const ColumnSet& set : sets_) {
            double x = set.left;
            cell(mm(x, y, set.number, kRowMm),
                 table.stringValue(row, table.fieldIndex("NO" + set.side)));
            x += set.number;
            fittedCell(mm(x, y, set.culture, kRowMm),
                       table.stringValue(row, table.fieldIndex("CULTURE" + set.side)));
            x += set.culture;
            for (int k = 1; k <= levelCount_; ++k) {
                const int field = table.fieldIndex(QStringLiteral("LEVEL%1").arg(k) + set.side);
                // A LEVELk field missing from the table yields an empty cell, so tables with fewer
                // level fields still print all levelCount_ columns.
                const QString value = field >= 0 ? table.stringValue(row, field) : QString();
                cell(mm(x + (k - 1) * set.level, y, set.level, kRowMm), value,
                     LevelCellColor(value, colored_));
            }
        }
        return y + kRowMm;
    }

    void paintSummary(double y)
    {
        setFont(8);
        for (const QString& line : ReportLegendLines()) {
            text(mm(0, y, widthMm_, kRowMm), line, Qt::AlignLeft | Qt::AlignVCenter);
            // Legend lines are spaced at 0.8 of a row (4 mm), tighter than table rows.
            y += kRowMm * 0.8;
        }
        setFont(9);
        y += kRowMm;
        // Both signatures share one line, one aligned left and one aligned right.
        text(mm(0, y, widthMm_, kRowMm), QStringLiteral("Инженер-технолог ____________"),
             Qt::AlignLeft | Qt::AlignVCenter);
        text(mm(0, y, widthMm_, kRowMm), QStringLiteral("Начальник ПТЛ ____________"),
             Qt::AlignRight | Qt::AlignVCenter);
    }

    // printer_ is kept for newPage during page breaks; painter_ belongs to the caller and has
    // already been begun on it.
    QPrinter& printer_;
    const PrintedReportTitles& titles_;
    int levelCount_;
    bool colored_;
    double widthMm_ = 0;
    double heightMm_ = 0;
    double pxPerMm_ = 1;
    std::vector<ColumnSet> sets_;
    QPainter& painter_;
};

} // namespace

QStringList ReportLegendLines()
{
    // The number of these lines sets the space Paint reserves for the summary.
    return {
        QStringLiteral("Условные обозначения:"),
        QStringLiteral("  ! - температура превысила допустимое значение     ДН - данные не "
                       "получены, или не достоверны "),
        QStringLiteral("  !** - температура >99°С и это выше нормы           X - показания датчика "
                       "отключены оператором"),
        QStringLiteral(
            "  НД - неисправность датчика термоподвески          НС - нет связи с подвеской"),
        QStringLiteral(
            "  КЗ - короткое замыкание датчика термоподвески     ОП - отсутствует подвеска"),
    };
}

QString FirstColumnHeader(int setting)
{
    switch (setting) {
    case 0:
        return QStringLiteral("№\nсилоса");
    case 1:
        return QStringLiteral("сектор\nТП №");
    case 2:
        return QStringLiteral("№ дат- чика");
    // Any setting other than 0, 1 or 2 gets this header.
    default:
        return QStringLiteral(" № силоса");
    }
}

QColor LevelCellColor(const QString& text, bool colored)
{
    if (!colored || text.isEmpty())
        return Qt::black;
    const QChar first = text.at(0);
    // These first letters match the status codes ДН, КЗ, НД and НС; "X" and "ОП" start otherwise
    // and stay black.
    if (first == QChar(u'Д') || first == QChar(u'К') || first == QChar(u'Н'))
        return QColor(0x80, 0, 0);
    if (first == QLatin1Char('!'))
        return QColor(0xFF, 0, 0);
    return Qt::black;
}

void SetupReportPage(QPrinter& printer, const QMarginsF& marginsMm)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, marginsMm,
                                      QPageLayout::Millimeter));
}

void PaintTemperatureReports(QPrinter& printer, const std::vector<BuildingReport>& reports,
                             bool colored)
{
    // Every table is read before the document starts: a table that cannot be read leaves
    // no half-made document behind.
    std::vector<platform::DbfTable> tables;
    // If Open throws for any table, the painter is never begun, so no document is started.
    for (const BuildingReport& report : reports)
        tables.push_back(platform::DbfTable::Open(report.TablePath));
    QPainter painter;
    // A failed begin is reported with the printer's output file name in the message.
    if (!painter.begin(&printer))
        throw std::runtime_error(
            QString(QStringLiteral("не удалось начать печать ") + printer.outputFileName())
                .toStdString());
    for (size_t i = 0; i < reports.size(); ++i) {
        // Each report after the first starts on a fresh page; the first uses the page begin
        // opened.
        if (i > 0)
            printer.newPage();
        // The level count is bounded to 1..kReportLevelCount; this keeps the divisions by
        // levelCount_ in layoutColumns valid. For example, a LevelCount of 0 prints as one level.
        ReportPainter(printer, painter, reports[i].Titles,
                      qBound(1, reports[i].LevelCount, kReportLevelCount), colored)
            .Paint(tables[i]);
    }
    // Ending the painter finishes the document, which completes a PDF file.
    painter.end();
}

void PaintTemperatureReport(QPrinter& printer, const QString& tablePath, int levelCount,
                            const PrintedReportTitles& titles, bool colored)
{
    // A single report goes through the same multi-report path, with a one-element list.
    PaintTemperatureReports(printer, {{tablePath, levelCount, titles}}, colored);
}

void PrintTemperatureReportToPdf(const QString& pdfPath, const QString& tablePath, int levelCount,
                                 const PrintedReportTitles& titles, const QMarginsF& marginsMm,
                                 bool colored)
{
    // High resolution keeps the text and cosmetic lines fine in the PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    SetupReportPage(printer, marginsMm);
    PaintTemperatureReport(printer, tablePath, levelCount, titles, colored);
}

} // namespace ws
