// Report graphs over real report-base files, through the dataset adapter.

#include "components/display/ReportGraph.h"
#include "components/scada/DataSetGraphSource.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"

#include "components/scada/RBTestSupport.h"
#include "support/DialogCapture.h"

#include <QDialog>
#include <QImage>
#include <gtest/gtest.h>

using namespace display;

namespace scada::test {
namespace {

// Fixture over a report-base table. `table` is declared before `source`, so it already exists when
// `source` takes its address and is destroyed after it. `dialogs` records each message dialog so
// tests can check its kind and text.
class ReportGraphTest : public RBTest
{
protected:
    // A report base with "Value" (double), "Count" (integer) and "Stamp" (text) fields.
    void createBase()
    {
        // The field order fixes the numbers `append` writes by: 0 is Value, 1 is Count and 2 is
        // Stamp.
        table.SetFileName(path("report.rbf"));
        table.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
        table.RBFieldDefs().AddField(QStringLiteral("Count"), rfInteger);
        table.RBFieldDefs().AddField(QStringLiteral("Stamp"), rfString, 24);
        ASSERT_TRUE(table.CreateTable(50, 0));
        table.Open();
    }

    // One record posted at 10:hh:mm:ss of the test day.
    void append(int minute, int second, double value, int count = 0, const QString& stamp = {})
    {
        // The clock is set before Post so the posted record carries this time; the graph reads it
        // back through the RecordTime field.
        clock.set(platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(10, minute, second, 0));
        table.Edit();
        table.SetFloatValue(0, value);
        table.SetIntegerValue(1, count);
        table.SetStringValue(2, stamp);
        table.Post();
    }

    // Turns a time of the test day into minutes, the argument scale of tuMIN: days times 1440, so
    // 10:01:30 lies 601.5 minutes after the day's start.
    static double minutes(int minute, int second)
    {
        return (platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(10, minute, second, 0)) *
               1440.0;
    }

    TRBTable table;
    TDataSetGraphSource source{&table};
    testsupport::DialogCapture dialogs; // the message dialogs shown
};

TEST_F(ReportGraphTest, EqualAndBackwardTimesFromAReportBase)
{
    createBase();
    append(1, 0, 5);
    append(2, 0, 6);
    // Records 2 to 4 share 10:02:00, and record 5 then steps back to 10:01:30.
    append(2, 0, 7);
    append(2, 0, 8);
    append(1, 30, 4); // goes back
    append(3, 0, 9);

    TReportGraph graph;
    graph.SetReport(&source);
    // A report-base source is taken as rkRBTable, and both date and time default to its RecordTime
    // field.
    EXPECT_EQ(graph.ReportKind(), rkRBTable);
    EXPECT_EQ(graph.DateField(), QStringLiteral("RecordTime"));
    EXPECT_EQ(graph.TimeField(), QStringLiteral("RecordTime"));
    graph.SetTimeUnit(tuMIN);
    // Minutes are days times 1440, the same factor `minutes()` uses.
    EXPECT_DOUBLE_EQ(graph.ArgAxis()->CalibrScale(), 1440);
    graph.SetValueField(QStringLiteral("Value"));
    graph.SetActive(true);
    ASSERT_TRUE(graph.GetActive());

    // Only the backward step warns, once, naming records 4 and 5 by their 1-based numbers; equal
    // times raise no message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, utils::mtWarning);
    EXPECT_TRUE(
        dialogs.messages[0].text.contains(QStringLiteral("Неверная последовательность времени ! | "
                                                         "Запись №4:  15.01.2024 10:02:00.000 | "
                                                         "Запись №5:  15.01.2024 10:01:30.000")))
        << dialogs.messages[0].text.toStdString();

    ASSERT_EQ(graph.PointCount(), 6);
    const std::vector<double>& args = graph.RecordArgs();
    EXPECT_NEAR(args[0], minutes(1, 0), 1e-6);
    EXPECT_NEAR(args[1], minutes(2, 0), 1e-6);
    // The three records at 10:02:00 get strictly rising arguments, so each stays a separate point,
    // while record 2 keeps the exact time.
    EXPECT_GT(args[2], args[1]);
    EXPECT_GT(args[3], args[2]);
    // A backward record keeps its own time rather than being moved forward.
    EXPECT_NEAR(args[4], minutes(1, 30), 1e-6);
    EXPECT_EQ(graph.RecordValues(), (std::vector<double>{5, 6, 7, 8, 4, 9}));
    EXPECT_NEAR(graph.GetMinArg(), minutes(1, 0), 1e-6);
    EXPECT_NEAR(graph.GetMaxArg(), minutes(3, 0), 1e-6);
    // The minimum value 4 comes from the backward record, which counts like any other.
    EXPECT_DOUBLE_EQ(graph.GetMinFunc(), 4);
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 9);
    // Records sharing a time are each visible at their own argument.
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(args[2]), 7);
    EXPECT_DOUBLE_EQ(graph.GetFunctionValue(args[3]), 8);
    // GetFirstDateTime is in days, so it is multiplied by 1440 to compare with `minutes()`.
    EXPECT_NEAR(graph.GetFirstDateTime() * 1440, minutes(1, 0), 1e-6);
    EXPECT_TRUE(table.Active()); // left open
}

TEST_F(ReportGraphTest, UnreadableTimeTextEndsTheReadCleanly)
{
    createBase();
    // Stamp texts: record 2 carries half a second and record 3 an hour of 25, which cannot be
    // read.
    append(1, 0, 5, 0, "15.01.2024 11:00:00");
    append(2, 0, 6, 0, "15.01.2024 11:05:00.5");
    append(3, 0, 7, 0, "15.01.2024 25:10:00");
    append(4, 0, 8, 0, "15.01.2024 11:15:00");

    TReportGraph graph;
    graph.SetReport(&source);
    graph.SetTimeUnit(tuMIN);
    // Date and time both come from the same text field, so each Stamp supplies the whole moment.
    graph.SetDateField(QStringLiteral("Stamp"));
    graph.SetTimeField(QStringLiteral("Stamp"));
    graph.SetValueField(QStringLiteral("Value"));
    graph.SetActive(true);

    // The bad record gives one error dialog naming record 3 and its text. Reading stops there, but
    // the graph stays active.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, utils::mtError);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Запись №3")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("25:10:00")));
    EXPECT_TRUE(graph.GetActive());
    // Only records 1 and 2 are kept; record 4 is readable but comes after the failure.
    ASSERT_EQ(graph.PointCount(), 2);
    EXPECT_EQ(graph.RecordValues(), (std::vector<double>{5, 6}));
    const double eleven = (platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(11, 0, 0, 0));
    EXPECT_NEAR(graph.GetMinArg(), eleven * 1440, 1e-6);
    // Record 2 is 5 minutes and 0.5 s after 11:00, so its argument is eleven*1440 + 5 + 0.5/60
    // minutes.
    EXPECT_NEAR(graph.GetMaxArg(), eleven * 1440 + 5 + 0.5 / 60, 1e-6);
}

TEST_F(ReportGraphTest, PointsAreDrawnOnlyNearTheirRecords)
{
    createBase();
    append(0, 0, 10);
    append(5, 0, 20);
    append(10, 0, 30);

    TReportGraph graph;
    // 0x0000FF is drawn red, as the pixel checks below expect, so the low byte is red; 0xFFFFFF
    // gives a white background.
    graph.SetBackColor(0xFFFFFF);
    graph.SetDrawColor(0x0000FF);
    graph.SetReport(&source);
    graph.SetTimeUnit(tuMIN);
    graph.SetValueField(QStringLiteral("Value"));
    graph.SetActive(true);

    // Rendering at the widget's own size keeps the ArgToX and FuncToY pixels inside the image.
    const QImage image = [&] {
        QImage i(graph.size(), QImage::Format_RGB32);
        graph.render(&i);
        return i;
    }();
    const QColor red(255, 0, 0), white(255, 255, 255);
    const double values[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        const double arg = graph.RecordArgs()[i];
        EXPECT_EQ(image.pixelColor(graph.ArgToX(arg), graph.FuncToY(values[i])), red) << i;
        // Without Approximate nothing lies between the records.
        if (i < 2) {
            // Records lie 5 minutes and 10 units apart, so arg + 2.5 with value + 5 is the
            // midpoint of a joining line, and it stays white.
            EXPECT_EQ(image.pixelColor(graph.ArgToX(arg + 2.5), graph.FuncToY(values[i] + 5)),
                      white)
                << i;
        }
    }
    double f = 0;
    // At 10:02:30, halfway between the records holding 10 and 20, no value is returned without
    // Approximate.
    graph.ApproximaFunc(minutes(2, 30), &f);
    EXPECT_EQ(f, kGraphNoValue);
    graph.SetApproximate(true);
    // With Approximate the value is interpolated: 10 + (20 − 10) × 2.5 / 5 = 15.
    graph.ApproximaFunc(minutes(2, 30), &f);
    EXPECT_NEAR(f, 15, 1e-6);
}

TEST_F(ReportGraphTest, MultiTrendDrawsEachTrendInItsColour)
{
    createBase();
    // Every record has Value 10 and Count 60, so trend 0 lies at 10 and trend 2 at 60.
    append(0, 0, 10, 60);
    append(5, 0, 10, 60);
    append(10, 0, 10, 60);

    TReportMultiGraph graph;
    graph.SetBackColor(0xFFFFFF);
    graph.SetDrawColor(0x0000FF);
    // Only trend 2 gets its own colour; trend 0 is drawn in DrawColor.
    graph.SetTrendColor(2, 0x00FF00);
    graph.SetApproximate(true);
    graph.SetReport(&source);
    graph.SetTimeUnit(tuMIN);
    graph.SetValueField(0, QStringLiteral("Value"));
    graph.SetValueField(2, QStringLiteral("Count"));
    graph.SetActive(true);
    ASSERT_TRUE(graph.GetActive());

    EXPECT_DOUBLE_EQ(graph.GetMaxValue(2), 60);
    // The single-graph accessors report the current trend, 0, so its maximum is 10, while
    // GetMaxValue(2) gives trend 2's 60.
    EXPECT_DOUBLE_EQ(graph.GetMaxFunc(), 10); // the range of trend 0
    EXPECT_EQ(graph.CurrentTrend(), 0);
    EXPECT_EQ(graph.DrawColor(), 0x0000FF);
    // Trend 1 has no field, so it holds no values.
    EXPECT_TRUE(graph.RecordValues(1).empty());

    QImage image(graph.size(), QImage::Format_RGB32);
    graph.render(&image);
    const int x = graph.ArgToX(minutes(5, 0));
    EXPECT_EQ(image.pixelColor(x, graph.FuncToY(10)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(x, graph.FuncToY(60)), QColor(0, 255, 0));

    // Trend indexes run from 0 to 3. The calls with 4, −1 and 7 fall outside that range, give
    // neutral results and together leave three dialogs, the last of error kind.
    EXPECT_DOUBLE_EQ(graph.GetMaxValue(4), 0);
    EXPECT_EQ(graph.GetTrendColor(-1), 0);
    graph.SetValueField(7, QStringLiteral("Value"));
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("Индекс поля мультитренда должен | лежать в интервале от 0 до 3")));
    EXPECT_TRUE(dialogs.messages[1].text.contains(
        QStringLiteral("Индекс цвета мультитренда должен | лежать в интервале от 0 до 3")));
    EXPECT_EQ(dialogs.messages[2].kind, utils::mtError);

    graph.SetActive(false); // turning off clears the graph
    EXPECT_EQ(graph.PointCount(), 0);
}

TEST_F(ReportGraphTest, DatasetThatCannotOpenStaysInactive)
{
    // Only a file name is set; the file was never created, so the dataset cannot open.
    table.SetFileName(path("missing.rbf"));
    TReportGraph graph;
    graph.SetReport(&source);
    graph.SetValueField(QStringLiteral("Value"));
    graph.SetActive(true);
    // The graph shows the failure by staying inactive with no points.
    EXPECT_FALSE(graph.GetActive());
    EXPECT_EQ(graph.PointCount(), 0);
}

// The graph reads the ring at once, leaves the table's cursor where it was, shows an
// empty value as a gap and takes the rows another writer appends on its next refresh.
TEST_F(ReportGraphTest, RefreshReadsTheRowsOfAnotherWriter)
{
    createBase();
    append(1, 0, 5, 1);
    clock.set(platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(10, 1, 30, 0));
    table.Edit(); // Value left out: the record is incomplete and its zero Value empty
    table.SetIntegerValue(1, 2);
    table.Post();
    append(2, 0, 7, 3);
    // Puts the cursor on record 1, whose Count is 1, so the check after the graph's read can see
    // it unchanged.
    table.First();

    TReportMultiGraph graph;
    graph.SetReport(&source);
    graph.SetTimeUnit(tuMIN);
    graph.SetValueField(0, QStringLiteral("Value"));
    graph.SetValueField(1, QStringLiteral("Count"));
    graph.SetActive(true);
    // Record 2's Value was never set, so it reads as kGraphNoValue, while its Count of 2 still
    // appears in trend 1.
    EXPECT_EQ(graph.RecordValues(0), (std::vector<double>{5, kGraphNoValue, 7}));
    EXPECT_EQ(graph.RecordValues(1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(table.GetIntegerValue(1), 1);

    // A second table on the same file acts as the other writer and appends a fourth record at
    // 10:03:00.
    TRBTable writer;
    writer.SetFileName(path("report.rbf"));
    writer.Open();
    clock.set(platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(10, 3, 0, 0));
    writer.Edit();
    writer.SetFloatValue(0, 9);
    writer.SetIntegerValue(1, 4);
    writer.SetStringValue(2, QString());
    writer.Post();
    // Refresh picks up the new row without any dialog.
    graph.Refresh();
    EXPECT_EQ(graph.RecordValues(0), (std::vector<double>{5, kGraphNoValue, 7, 9}));
    EXPECT_NEAR(graph.RecordArgs().back(), minutes(3, 0), 1e-6);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace scada::test
