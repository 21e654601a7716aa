// A data bus writing its report rows into a dBASE report table (TReport), read back by
// an independent dBASE reader.

#include "DataBusFixture.h"
#include "components/scada/Report.h"
#include "platform/DbfTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace scada {
namespace {

class DataBusTableReport : public DataBusFixture
{
protected:
    void SetUp() override
    {
        path = dir.filePath("TREPORT.DBF");
        platform::DbfTable::Create(path, {{"DATE", 'D', 8, 0},
                                          {"TIME", 'C', 10, 0},
                                          {"A0", 'N', 8, 2},
                                          {"SILO", 'N', 8, 2},
                                          {"D0", 'L', 1, 0}});
        addSensor(0);
        addSensor(1, "SILO");
        auto* door = new TDiscreteParameter(paInput);
        door->SetBuffer(bits.data(), qsizetype(bits.size()));
        bus.AddDiscreteParameter(door);
        report.TableName = path;
        bus.SetMakeHistorys(false);
    }

    // Every row as dbfread sees it, in file order: [DATE, TIME, A0, SILO, D0].
    QJsonArray Rows() { return dbftest::readWithDbfread(path).value(u"records").toArray(); }

    // A fresh table of the time fields and A0 only.
    void CreateA0Table()
    {
        QFile::remove(path);
        platform::DbfTable::Create(path,
                                   {{"DATE", 'D', 8, 0}, {"TIME", 'C', 10, 0}, {"A0", 'N', 8, 2}});
    }
    // The A0 values of every row, sorted.
    QList<double> SortedA0()
    {
        QList<double> values;
        for (const QJsonValue& row : Rows())
            values.append(row.toArray()[2].toDouble());
        std::sort(values.begin(), values.end());
        return values;
    }

    QTemporaryDir dir;
    QString path;
    TReport report;
};

TEST_F(DataBusTableReport, RowsCarryTheirTimeAndTheInputsByName)
{
    bus.SetReport(&report);
    EXPECT_EQ(bus.ReportTableKind(), rkTable);
    EXPECT_EQ(bus.Report(), &report);
    EXPECT_EQ(bus.ReportTable(), nullptr);
    EXPECT_EQ(bus.ReportCapacity(), 0);

    bus.SetActive(true); // a row with its time only
    bus.SetActive(false);
    setDegrees(0, 21.5);
    setDegrees(1, 30.25);
    bits[0] = 1;
    clock.advanceMs(1500);
    bus.Refresh(true);
    setDegrees(0, 200); // out of range: no value
    clock.advanceMs(60000);
    bus.Refresh(true);

    const QJsonArray rows = Rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "20230315");
    EXPECT_EQ(rows[0].toArray()[1].toString(), "12:00:00.0");
    EXPECT_TRUE(rows[0].toArray()[2].isNull());
    EXPECT_EQ(rows[1].toArray()[1].toString(), "12:00:01.5");
    EXPECT_DOUBLE_EQ(rows[1].toArray()[2].toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(rows[1].toArray()[3].toDouble(), 30.25);
    EXPECT_TRUE(rows[1].toArray()[4].toBool());
    EXPECT_EQ(rows[2].toArray()[1].toString(), "12:01:01.5");
    EXPECT_TRUE(rows[2].toArray()[2].isNull());
    EXPECT_DOUBLE_EQ(rows[2].toArray()[3].toDouble(), 30.25);
}

// The oldest row is the one written longest ago, also among rows stamped with the same
// tenth of a second, and through several turns of the table.
TEST_F(DataBusTableReport, FullReportReusesTheRowWrittenLongestAgo)
{
    struct Case
    {
        int capacity;
        int rows;
        int msBetween;
        QList<double> kept;
    };
    const Case cases[] = {
        {3, 5, 60000, {12, 13, 14}},  {3, 5, 0, {12, 13, 14}}, {3, 5, 20, {12, 13, 14}},
        {3, 11, 0, {18, 19, 20}},     {2, 7, 50, {15, 16}},    {1, 4, 0, {13}},
        {4, 9, 30, {15, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.capacity << " rows " << c.rows << " every " << c.msBetween << " ms");
        QFile::remove(path);
        platform::DbfTable::Create(path,
                                   {{"DATE", 'D', 8, 0}, {"TIME", 'C', 10, 0}, {"A0", 'N', 8, 2}});
        TReport fresh;
        fresh.TableName = path;
        fresh.SetCapacity(c.capacity);
        bus.SetReport(&fresh);
        for (int i = 0; i < c.rows; ++i) {
            setDegrees(0, 10 + i);
            clock.advanceMs(c.msBetween);
            bus.Refresh(true);
        }
        EXPECT_FALSE(fresh.Active()); // left closed as it was
        bus.SetReport(nullptr);
        EXPECT_EQ(dbftest::readWithDbfread(path).value(u"deleted").toInt(), 0);
        QList<double> values;
        for (const QJsonValue& row : Rows())
            values.append(row.toArray()[2].toDouble());
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, c.kept);
    }
}

// Rows stamped within one tenth of a second, written through several turns of the table
// by one report: a report opened afresh on the table (a restart) orders them as they were
// written. Lowering its capacity keeps the newest rows, and the bus's next row after the
// restart takes the place of the row written longest ago.
TEST_F(DataBusTableReport, AReportOpenedAfreshKeepsTheWriteOrderOfEqualStamps)
{
    struct Case
    {
        int capacity;
        int rows;
        int lowerTo;
    };
    const Case cases[] = {{3, 4, 1}, {3, 5, 2}, {4, 9, 1}, {2, 3, 1}, {5, 13, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " rows " << c.rows);
        CreateA0Table();
        const auto newest = [](int last, int count) {
            QList<double> kept;
            for (int v = last - count + 1; v <= last; ++v)
                kept.append(10 + v);
            return kept;
        };
        {
            TReport first;
            first.TableName = path;
            first.SetCapacity(c.capacity);
            bus.SetReport(&first);
            for (int i = 0; i < c.rows; ++i) {
                setDegrees(0, 10 + i);
                bus.Refresh(true); // the same tenth of a second
            }
            bus.SetReport(nullptr);
        }
        {
            // The restart: the next row replaces the oldest one.
            TReport second;
            second.TableName = path;
            second.SetCapacity(c.capacity);
            bus.SetReport(&second);
            setDegrees(0, 10 + c.rows);
            bus.Refresh(true);
            bus.SetReport(nullptr);
        }
        EXPECT_EQ(SortedA0(), newest(c.rows, c.capacity));
        {
            TReport third;
            third.TableName = path;
            third.IndexFieldNames = QStringLiteral("DATE;TIME");
            third.SetCapacity(c.capacity);
            third.SetCapacity(c.lowerTo);
        }
        EXPECT_EQ(SortedA0(), newest(c.rows, c.lowerTo));
    }
}

TEST_F(DataBusTableReport, ReportAndDatasetReplaceEachOther)
{
    bus.SetReport(&report);
    bus.SetReport(nullptr);
    EXPECT_EQ(bus.ReportTableKind(), rkNone);
    EXPECT_EQ(bus.Report(), nullptr);
    bus.SetReport(&report);
    {
        TReport gone;
        gone.TableName = path;
        bus.SetReport(&gone);
        EXPECT_EQ(bus.Report(), &gone);
    }
    EXPECT_EQ(bus.Report(), nullptr); // the report went away: nothing is written to it
    bus.Refresh(true);
    EXPECT_EQ(Rows().size(), 0);
}

} // namespace
} // namespace scada
