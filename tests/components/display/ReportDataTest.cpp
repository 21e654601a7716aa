/*
 * Checks how ReadReportData turns the rows of a MemoryGraphSource (date text, time text, value)
 * into TReportData arguments and value series, sending each message to a callback. Records with
 * equal times are pushed apart by kReportEqualTimeShift without a message. A record going back in
 * time gives a warning, and an unreadable time ends the read with an error. Empty values become
 * kGraphNoValue gaps. ReportKindOf, ReportValueAt and ReportPairIndex are checked separately as
 * table cases.
 */
#include "components/display/ReportData.h"
#include "components/display/data/GraphHistory.h"
#include "platform/DateTime.h"
#include "utils/ui/MsgDlg.h"

#include "MemoryGraphSource.h"

#include <gtest/gtest.h>

using namespace display;
using displaytest::MemoryGraphSource;

namespace {

// Holds one message from the reader: its kind (such as utils::mtWarning or utils::mtError) and its
// text.
struct Notice
{
    int kind;
    QString text;
};

// A platform table of date and time texts, one value field.
MemoryGraphSource TableOf(const std::vector<QStringList>& rows)
{
    // The class names make ReportKindOf return rkTable. The fields are D, T and V.
    MemoryGraphSource source({"TTable", "TDataSet"}, {"D", "T", "V"});
    for (const QStringList& row : rows)
        source.AddRow(row);
    return source;
}

TReportRequest SecondsRequest()
{
    // CalibrScale of 86400 turns day values into seconds, so the arguments can be compared with
    // Seconds.
    TReportRequest r;
    r.Kind = rkTable;
    r.DateField = "D";
    r.TimeField = "T";
    r.ValueFields = {"V"};
    r.CalibrScale = 86400.0;
    return r;
}

double Seconds(int h, int n, int s, int ms = 0)
{
    // A date plus a time fraction is measured in days; multiplying by 86400 gives seconds, as
    // CalibrScale does.
    return (platform::EncodeDate(2024, 1, 15) + platform::EncodeTime(h, n, s, ms)) * 86400.0;
}

TReportData Read(MemoryGraphSource& source, const TReportRequest& request,
                 std::vector<Notice>& notices)
{
    // Stores each message in order so the tests can count and inspect them.
    return ReadReportData(source, request, [&](int kind, const QString& text) {
        notices.push_back({kind, text});
    });
}

TEST(ReportKindOf, ByClassName)
{
    struct Case
    {
        QStringList names;
        TReportKind kind;
    } cases[] = {
        {{"TTable", "TDataSet"}, rkTable},
        {{"TRBTable", "TDataSet"}, rkRBTable},
        {{"TZQuery"}, rkNamed},
        {{"TOracleDataSet"}, rkNamed},
        {{"TMemTable", "TDataSet"}, rkOther},
    };
    // The kind is taken from the class names alone, so the sources here have no fields.
    for (const Case& c : cases)
        EXPECT_EQ(ReportKindOf(MemoryGraphSource(c.names, {})), c.kind)
            << c.names.join(",").toStdString();
}

TEST(ReadReportData, EqualTimesGetIncreasingArgumentsWithoutWarning)
{
    auto source = TableOf({{"15.01.2024", "10:00:00", "1"},
                           {"15.01.2024", "10:00:00", "2"},
                           {"15.01.2024", "10:00:00", "3"},
                           {"15.01.2024", "10:00:00", "4"},
                           {"15.01.2024", "10:00:01", "5"}});
    std::vector<Notice> notices;
    const TReportData data = Read(source, SecondsRequest(), notices);

    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(data.PointCount(), 5);
    const double t = Seconds(10, 0, 0);
    // The first of the equal times keeps its value. The i-th repeat after it is moved by i shifts,
    // and the next distinct time is read unchanged.
    EXPECT_DOUBLE_EQ(data.Args[0], t);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(data.Args[i], t + i * kReportEqualTimeShift, 1e-6) << i;
    EXPECT_DOUBLE_EQ(data.Args[4], Seconds(10, 0, 1));
    EXPECT_TRUE(data.Ascending);
    // The range follows the times as read.
    EXPECT_DOUBLE_EQ(data.MinArg, t);
    EXPECT_DOUBLE_EQ(data.MaxArg, Seconds(10, 0, 1));
    EXPECT_DOUBLE_EQ(data.Series[0].MinValue, 1);
    EXPECT_DOUBLE_EQ(data.Series[0].MaxValue, 5);
}

TEST(ReadReportData, MultiTrendRangeFollowsTheMovedArgument)
{
    auto source = TableOf({{"15.01.2024", "10:00:00", "1"}, {"15.01.2024", "10:00:00", "2"}});
    TReportRequest request = SecondsRequest();
    // With this flag set, MaxArg includes the shift: two equal records give t + one shift.
    request.RangeFollowsStoredArg = true;
    std::vector<Notice> notices;
    const TReportData data = Read(source, request, notices);
    EXPECT_NEAR(data.MaxArg, Seconds(10, 0, 0) + kReportEqualTimeShift, 1e-6);
}

TEST(ReadReportData, OneWarningPerRecordGoingBackNamingBothRecords)
{
    auto source = TableOf({{"15.01.2024", "10:00:00", "1"},
                           {"15.01.2024", "10:00:05", "2"},
                           {"15.01.2024", "10:00:10.250", "3"},
                           {"15.01.2024", "10:00:07.5", "4"},
                           {"15.01.2024", "10:00:08", "5"}});
    std::vector<Notice> notices;
    const TReportData data = Read(source, SecondsRequest(), notices);

    // Record 4 goes back from record 3 and gives the only warning. Record 5 is later than record
    // 4, so no second warning follows. The record numbers in the text count from 1, and the time
    // 10:00:07.5 is written with three millisecond digits.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, utils::mtWarning);
    EXPECT_EQ(notices[0].text, QStringLiteral("Неверная последовательность времени !\n"
                                              "Запись №3:  15.01.2024 10:00:10.250\n"
                                              "Запись №4:  15.01.2024 10:00:07.500"));
    EXPECT_EQ(data.PointCount(), 5); // shown as read
    EXPECT_DOUBLE_EQ(data.Args[3], Seconds(10, 0, 7, 500));
    // The records are kept in the order read, Ascending becomes false, and MaxArg is the largest
    // time read.
    EXPECT_FALSE(data.Ascending);
    EXPECT_DOUBLE_EQ(data.MaxArg, Seconds(10, 0, 10, 250));
}

TEST(ReadReportData, UnreadableTimeEndsTheReadWithOneError)
{
    // Minute 75 makes record 3 unreadable. Reading stops there, so record 4 is never taken.
    auto source = TableOf({{"15.01.2024", "10:00:00", "1"},
                           {"15.01.2024", "10:00:05", "2"},
                           {"15.01.2024", "10:75:05", "3"},
                           {"15.01.2024", "10:00:15", "4"}});
    std::vector<Notice> notices;
    const TReportData data = Read(source, SecondsRequest(), notices);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, utils::mtError);
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("Запись №3")));
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("10:75:05")));
    // Only the two records before the error remain, and the value range covers only them.
    EXPECT_EQ(data.PointCount(), 2);
    EXPECT_EQ(data.Series[0].Values.size(), 2u);
    EXPECT_DOUBLE_EQ(data.Series[0].MaxValue, 2);
}

TEST(ReadReportData, EmptyValuesAreGapsAndAnAllEmptyRangeIsZero)
{
    auto source = TableOf({{"15.01.2024", "10:00:00", ""}, {"15.01.2024", "10:00:01", ""}});
    TReportRequest request = SecondsRequest();
    // The empty field name gives an unused series with no values. The name "Missing", which is not
    // in the source, still gets one gap for each record.
    request.ValueFields = {"V", "", "Missing"};
    std::vector<Notice> notices;
    const TReportData data = Read(source, request, notices);
    ASSERT_EQ(data.Series.size(), 3u);
    EXPECT_EQ(data.Series[0].Values, (std::vector<double>{kGraphNoValue, kGraphNoValue}));
    // A series that has only gaps gets the range 0 to 0.
    EXPECT_DOUBLE_EQ(data.Series[0].MinValue, 0);
    EXPECT_DOUBLE_EQ(data.Series[0].MaxValue, 0);
    EXPECT_FALSE(data.Series[1].Used);
    EXPECT_TRUE(data.Series[1].Values.empty());
    EXPECT_EQ(data.Series[2].Values, (std::vector<double>{kGraphNoValue, kGraphNoValue}));
}

TEST(ReadReportData, UnknownClassPutsEveryRecordAtZero)
{
    // No date or time field is requested, so every argument is 0, and the repeated zero is moved
    // by one shift like any equal time.
    MemoryGraphSource source({"TMemTable"}, {"V"});
    source.AddRow({"7"});
    source.AddRow({"8"});
    TReportRequest request;
    request.ValueFields = {"V"};
    std::vector<Notice> notices;
    const TReportData data = Read(source, request, notices);
    EXPECT_TRUE(notices.empty());
    EXPECT_DOUBLE_EQ(data.Args[0], 0);
    EXPECT_NEAR(data.Args[1], kReportEqualTimeShift, 1e-12);
}

TEST(ReportValueAt, RecordsVisibleWithinOnePixelAndJoinedWhenApproximating)
{
    // The third record is empty, so any lookup that lands on it yields kGraphNoValue.
    const std::vector<double> args{10, 20, 30, 40};
    const std::vector<double> values{1, 2, kGraphNoValue, 4};
    struct Case
    {
        double a;
        bool approximate;
        double value;
    } cases[] = {
        {9.5, false, 1},  {9, false, kGraphNoValue},  {10, false, 1},
        {10.5, false, 1}, {11, false, kGraphNoValue}, {15, true, 1.5},
        {19.5, false, 2}, {25, true, kGraphNoValue}, // toward an empty record
        {40, false, 4},   {40.9, false, 4},           {41, false, kGraphNoValue},
    };
    // A record matches an argument less than one pixel width (1.0) away: 10.5 and 40.9 hit, while
    // 9, 11 and 41 miss. Approximation joins neighbours linearly: 15 lies halfway between 1 and 2,
    // giving 1.5. Each case must give the same result with ascending true and false.
    for (const Case& c : cases)
        for (bool ascending : {true, false})
            EXPECT_DOUBLE_EQ(ReportValueAt(args, values, c.a, 1.0, c.approximate, ascending),
                             c.value)
                << c.a << (c.approximate ? " approx" : "") << (ascending ? " bisect" : "");
    // Empty inputs give no value.
    EXPECT_DOUBLE_EQ(ReportValueAt({}, {}, 1, 1, true, true), kGraphNoValue);
}

TEST(ReportPairIndex, NeighboursAroundAnArgument)
{
    const std::vector<double> args{10, 20, 30};
    struct Case
    {
        double a;
        int index;
    } cases[] = {{5, -1}, {10, 1}, {15, 1}, {20, 1}, {25, 2}, {30, 2}, {31, -1}};
    // The result is the index of the upper neighbour of the pair that contains the argument: 15
    // gives 1 (10..20) and 25 gives 2. The ends belong to their pair, and arguments outside 10..30
    // give -1.
    for (const Case& c : cases)
        for (bool ascending : {true, false})
            EXPECT_EQ(ReportPairIndex(args, c.a, ascending), c.index) << c.a;
}

} // namespace
