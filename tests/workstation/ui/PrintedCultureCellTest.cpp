// The culture cell of the printed temperature report: a culture wider than its cell is
// set smaller or broken onto two lines, printed whole, and never below 6 points.

#include "platform/DbfTable.h"
#include "utils/DbfWriter.h"
#include "workstation/model/ReportTable.h"
#include "workstation/ui/CellTextFit.h"
#include "workstation/ui/TemperatureReportPrint.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ws;

namespace {

struct PdfWord
{
    QString text;
    QRectF box; // points
};

// The words of a PDF file with their boxes, as pdftotext finds them.
std::vector<PdfWord> PdfWords(const QString& path)
{
    QProcess p;
    // With -bbox, pdftotext writes an HTML page with one <word> element per word, each carrying
    // its xMin, yMin, xMax and yMax; the "-" sends that page to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A run longer than 30 s or a nonzero exit code records a non-fatal failure and returns no
    // words, so the caller's own ASSERT on a missing word then stops the test.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The pattern matches only when the four attributes come in the order xMin, yMin, xMax, yMax.
    // Being static, it is compiled once for every call.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The box is built with xMin and yMin as its top-left corner and xMax and yMax as its
        // bottom-right one, so its centre and height below are in the same points the PDF uses.
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// pdftotext splits text into words at spaces, so the words of a culture, joined, match only the
// culture with its spaces taken out.
QString WithoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// Eight levels in two halves: the narrowest culture column of the report.
TEST(PrintedCultureCell, ACultureIsPrintedWholeAndNeverBelowSixPoints)
{
    QTemporaryDir dir;
    // The report reads its rows from a QRBuild table with fields for eight levels. Each row
    // appended below gives the row number, the culture, and then eight level values.
    const QString table =
        utils::CreateDBFFile(QDir(dir.path()).filePath("QRBuild1.dbf"), QRBuildFields(8));
    platform::DbfTable rows = platform::DbfTable::Open(table);
    const QStringList cultures{QStringLiteral("Пшеница кл.3"), QStringLiteral("Подсолнечник 1"),
                               QStringLiteral("Кукуруза"), QStringLiteral("Рожь")};
    for (int i = 0; i < cultures.size(); ++i) {
        QVariantList values{QString::number(101 + i), cultures[i]};
        // For eight levels, the values run "20", "21" … "27". None of them is a part of any
        // culture, so the band filter below cannot mistake them for culture words.
        for (int k = 0; k < 8; ++k)
            values << QStringLiteral("2%1").arg(k);
        rows.append(values);
    }
    const QString pdf = QDir(dir.path()).filePath("report.pdf");
    PrintTemperatureReportToPdf(pdf, table, 8, PrintedReportTitles{}, QMarginsF(10, 10, 10, 10),
                                false);
    const std::vector<PdfWord> words = PdfWords(pdf);
    for (int i = 0; i < cultures.size(); ++i) {
        const QString& culture = cultures[i];
        SCOPED_TRACE(culture.toStdString());
        // The row's number, printed at the rows' own 9 points: its box is the measure.
        const QString number = QString::number(101 + i);
        const auto numberWord = std::find_if(words.begin(), words.end(),
                                             [&](const PdfWord& w) { return w.text == number; });
        ASSERT_NE(numberWord, words.end());
        // The row's band: half a row (5 mm, about 14 points) above and below its middle.
        const double middle = numberWord->box.center().y();
        QString printed;
        for (const PdfWord& w : words) {
            // Only words in the row's band are kept, and only those that are a part of this row's
            // culture. This drops the row number, the level values and the neighbouring rows.
            if (std::abs(w.box.center().y() - middle) > 7 || w.text.isEmpty() ||
                !culture.contains(w.text))
                continue;
            // The words are joined in the order pdftotext lists them, so the expectation below
            // also needs a culture broken onto two lines to come back as first line, then second.
            printed += w.text;
            // Box heights go with the point size in one font.
            EXPECT_GE(w.box.height() / numberWord->box.height(), kSmallestCellPt / 9 - 0.01)
                << w.text.toStdString();
        }
        EXPECT_EQ(printed.toStdString(), WithoutSpaces(culture).toStdString());
    }
}

// FitCellText on the page of a PDF file, a cell of one row (5 mm) high.
TEST(PrintedCultureCell, TheTextIsSetSmallerThenOnTwoLinesThenShortened)
{
    // HighResolution makes the printer report its device resolution. widthAt and FitCellText then
    // measure at the same resolution, so the case widths below are in the same units FitCellText
    // works in.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9);
    const auto widthAt = [&](const QString& text, double pt) {
        QFont sized = font;
        sized.setPointSizeF(pt);
        return QFontMetricsF(sized, &printer).horizontalAdvance(text);
    };
    // Five millimetres converted to printer dots: 5 / 25.4 inches times the dots per inch. At 1200
    // dpi, for example, that is about 236 dots.
    const double rowHeight = 5 / 25.4 * printer.resolution();
    const QString wheat = QStringLiteral("Пшеница кл.3");
    struct Case
    {
        const char* name;
        QString text;
        double width;
        double minPt;
        double maxPt;
        QStringList lines; // empty: not checked
    };
    // Each width forces one stage of the fit. The width at 9 points plus one dot fits at 9. The
    // width at 8 points needs a size between 7.5 and 8. A width narrower than the text at 6 points
    // forces two lines at the smallest size. A width one word shy of "Подсолнечник" breaks it
    // inside. The width of "Очень" cannot hold the long name even on two lines, so it is
    // shortened.
    const Case cases[] = {
        {"fits at the row's size", wheat, widthAt(wheat, 9) + 1, 9, 9, {wheat}},
        {"a little smaller on one line", wheat, widthAt(wheat, 8), 7.5, 8, {wheat}},
        {"two lines before going below 6 points",
         wheat,
         widthAt(wheat, 5.5),
         kSmallestCellPt,
         kSmallestCellPt + 0.5,
         {QStringLiteral("Пшеница"), QStringLiteral("кл.3")}},
        {"a word longer than the cell is broken inside",
         QStringLiteral("Подсолнечник"),
         widthAt(QStringLiteral("Подсолнечни"), 6),
         kSmallestCellPt,
         kSmallestCellPt + 0.5,
         {QStringLiteral("Подсолнечни"), QStringLiteral("к")}},
        {"too long even so: shortened at 6 points",
         QStringLiteral("Очень длинное название"),
         widthAt(QStringLiteral("Очень"), 6),
         kSmallestCellPt,
         kSmallestCellPt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellText fitted = FitCellText(c.text, font, QSizeF(c.width, rowHeight), &printer);
        EXPECT_GE(fitted.PointSize, c.minPt);
        EXPECT_LE(fitted.PointSize, c.maxPt);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(fitted.Lines, c.lines);
        }
        // Whatever the case, a 5 mm cell holds at most two lines. The two checks after this one
        // prove that the lines, at the size chosen, fit the cell's height and its width.
        ASSERT_GE(fitted.Lines.size(), 1);
        ASSERT_LE(fitted.Lines.size(), 2);
        QFont sized = font;
        sized.setPointSizeF(fitted.PointSize);
        const QFontMetricsF metrics(sized, &printer);
        EXPECT_LE(metrics.height() * fitted.Lines.size(), rowHeight);
        for (const QString& line : fitted.Lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
    }
}

} // namespace
