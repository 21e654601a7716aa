// TReport: a dBASE report table whose capacity trims the oldest rows in its own order.

#include "components/scada/Report.h"
#include "platform/DbfTestSupport.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <algorithm>
#include <random>

namespace scada {
namespace {

// Fixture over a dBASE file of 120 hourly rows. A0 holds each row's hour number h, so the sorted
// A0 values show which rows survive.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("REPORT.DBF");
        platform::DbfTable::Create(path,
                                   {{"DATE", 'D', 8, 0}, {"TIME", 'C', 10, 0}, {"A0", 'N', 8, 2}});
        // 120 hourly rows written in a shuffled order: file order is not time order.
        std::vector<int> hours(120);
        std::iota(hours.begin(), hours.end(), 0);
        // The fixed seed gives the same shuffled file order on every run.
        std::shuffle(hours.begin(), hours.end(), std::mt19937(17));
        auto table = platform::DbfTable::Open(path);
        // Row h falls on day h / 24 after the start day, at hour h % 24 padded to two digits: h =
        // 30 gives the second day at "06:00:00.0".
        for (int h : hours)
            table.append({QDate(2026, 1, 1).addDays(h / 24),
                          QStringLiteral("%1:00:00.0").arg(h % 24, 2, 10, QLatin1Char('0')),
                          double(h)});
        // An index file of the table's own program stays as it is.
        mdx = dir.filePath("REPORT.MDX");
        // An index file whose bytes must come through trimming unchanged.
        testsupport::WriteFileBytes(mdx, QByteArray("index bytes of another program"));
        report.TableName = path;
        // Sorting by DATE, then TIME, orders rows from oldest to newest.
        report.IndexFieldNames = QStringLiteral("DATE;TIME");
    }

    // Reads the table with dbfread, takes column 2 (A0) of each record it returns and sorts the
    // hours, so file order does not matter.
    QList<int> Hours()
    {
        QList<int> hours;
        const QJsonArray records = dbftest::readWithDbfread(path).value(u"records").toArray();
        for (const QJsonValue& r : records)
            hours.append(r.toArray()[2].toInt());
        std::sort(hours.begin(), hours.end());
        return hours;
    }

    QTemporaryDir dir;
    QString path;
    QString mdx;
    TReport report;
};

TEST_F(ReportTest, Defaults)
{
    EXPECT_EQ(report.Capacity(), 100000);
    EXPECT_EQ(report.RecordType(), rtMultiParamsRecord);
    EXPECT_EQ(report.Interval, 0);
    EXPECT_FALSE(report.Active());
}

TEST_F(ReportTest, LowerCapacityDeletesTheOldestRowsInOrder)
{
    // Capacity 100 on 120 rows deletes the 20 oldest in DATE;TIME order, hours 0 to 19, wherever
    // they sit in the file.
    report.SetCapacity(100);
    EXPECT_FALSE(report.Active()); // left closed as it was
    QList<int> expected;
    for (int h = 20; h < 120; ++h)
        expected.append(h);
    EXPECT_EQ(Hours(), expected);
    // The 20 removed rows stay in the file, marked deleted.
    EXPECT_EQ(dbftest::readWithDbfread(path).value(u"deleted").toInt(), 20);
    EXPECT_EQ(testsupport::ReadFileBytes(mdx), QByteArray("index bytes of another program"));

    report.SetCapacity(150); // only stored
    EXPECT_EQ(report.Capacity(), 150);
    EXPECT_EQ(Hours(), expected);

    report.Open();
    // While open, capacity 90 on the 100 remaining rows removes hours 20 to 29, so the oldest row
    // left in index order holds 30.
    report.SetCapacity(90);
    EXPECT_TRUE(report.Active());
    EXPECT_EQ(report.RecordCount(), 90);
    EXPECT_EQ(report.Table().intValue(report.RowsInIndexOrder().first(), "A0"), 30);
}

TEST_F(ReportTest, WithoutAnOrderTheFirstRowsOfTheFileGo)
{
    const auto before = platform::DbfTable::Open(path);
    const int third = before.intValue(2, "A0");
    // With no order, file order decides: capacity 118 removes the file's first two rows, and the
    // former third row becomes row 0.
    report.IndexFieldNames.clear();
    report.SetCapacity(118);
    const auto after = platform::DbfTable::Open(path);
    EXPECT_EQ(after.rowCount(), 118);
    EXPECT_EQ(after.intValue(0, "A0"), third);
}

TEST_F(ReportTest, BadOrderOrMissingTableRaisesAndKeepsTheCapacity)
{
    report.IndexFieldNames = QStringLiteral("NOFIELD");
    // A field the table lacks makes SetCapacity throw; the capacity stays 100000 and all 120 rows
    // remain.
    EXPECT_THROW(report.SetCapacity(10), platform::DbfError);
    EXPECT_EQ(report.Capacity(), 100000);
    EXPECT_FALSE(report.Active());
    EXPECT_EQ(Hours().size(), 120);

    TReport missing;
    missing.TableName = dir.filePath("NONE.DBF");
    EXPECT_THROW(missing.SetCapacity(1), platform::DbfError);
    // A negative capacity neither throws nor replaces the stored value.
    missing.SetCapacity(-5);
    EXPECT_EQ(missing.Capacity(), 100000);
}

TEST_F(ReportTest, RecordTypeOnlyWhileInactive)
{
    // The record type can change only while closed; once the report is open, the setter leaves it
    // as it was.
    report.SetRecordType(rtSingleParamRecord);
    EXPECT_EQ(report.RecordType(), rtSingleParamRecord);
    report.Open();
    report.SetRecordType(rtMultiParamsRecord);
    EXPECT_EQ(report.RecordType(), rtSingleParamRecord);
}

} // namespace
} // namespace scada
