/*
 * Tests how TDataBus writes report rows into a TRBTable file. DataBusFixture drives the bus with a
 * manual clock and a buffer of sensor words. makeTable creates a report base in a temporary
 * folder, and rows() reads the file back through a second table, so the bus's own table is left as
 * the bus left it. The cases cover when a row is due, forced and suppressed rows, and the two row
 * layouts (one row for all inputs, or one row per input). They also cover the rules for linking a
 * table, failures raised as EDatabaseError, and rows written after the field list has changed.
 */
#include "DataBusFixture.h"
#include "components/scada/DatabaseError.h"
#include "components/scada/RBDialogs.h"
#include "components/scada/TRBTable.h"

#include <QTemporaryDir>

#include <optional>
#include <vector>

using namespace scada;

namespace {

// One field of the report base; length is only needed for string fields, such as the 10-character
// PARAMETER field.
struct FieldSpec
{
    const char* name;
    TRBFieldType type;
    uint16_t length = 0;
};

// One stored row: its time and each field's value, nullopt for null.
struct StoredRow
{
    // The row's time in days, as the table stores it; toSeconds turns it into whole seconds for
    // comparison.
    double time;
    std::vector<std::optional<double>> values;
    // Each field's text is kept, including string fields, whose values are always nullopt.
    std::vector<QString> texts;
};

class DataBusReport : public DataBusFixture
{
protected:
    DataBusReport()
    {
        // The first handler returns true for any text and the second does nothing, so table code
        // needing a dialog runs without one; the destructor clears both.
        SetRBDialogHandlers([](const QString&) { return true; }, [](const QString&) {});
    }
    ~DataBusReport() override { SetRBDialogHandlers({}, {}); }

    // A new report base in the temporary folder, linked to a closed table.
    void makeTable(const std::vector<FieldSpec>& fields, int capacity = 100)
    {
        table.SetFileName(dir.filePath(QStringLiteral("Tmax")));
        for (const FieldSpec& f : fields)
            table.RBFieldDefs().AddField(QString::fromUtf8(f.name), f.type, f.length);
        // The table is left closed after creation, which is the state the bus finds when it is
        // linked.
        ASSERT_TRUE(table.CreateTable(capacity, 1));
    }

    // Every row of the file, oldest first, read through a second table.
    std::vector<StoredRow> rows()
    {
        // A separate reader leaves the tested table's open or closed state and its cursor
        // unchanged.
        TRBTable reader;
        reader.SetFileName(table.FileName());
        reader.Open();
        std::vector<StoredRow> result;
        // Open leaves the cursor on the oldest record.
        for (; !reader.Eof(); reader.Next()) {
            StoredRow row{reader.GetRecordTime(), {}, {}};
            for (int i = 0; i < reader.GetFieldCount(); ++i) {
                // Nulls and string fields both go in as nullopt, so values can be compared as
                // numbers.
                if (reader.FieldIsNull(i) || reader.RBFieldDefs().GetFieldType(i) == rfString)
                    row.values.push_back(std::nullopt);
                else
                    row.values.push_back(reader.GetFloatValue(i));
                row.texts.push_back(reader.GetStringValue(i));
            }
            result.push_back(row);
        }
        return result;
    }

    QTemporaryDir dir;
    TRBTable table;
};

// Report times are whole seconds.
double toSeconds(double dateTime)
{
    // Days times 86400 gives seconds, and rounding removes the fractions that floating-point days
    // carry.
    return std::round(dateTime * 86400);
}

} // namespace

TEST_F(DataBusReport, TimerTicksWriteARowWhenTheReportIntervalIsReached)
{
    makeTable({{"S001", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    // With 15-second ticks and a 60-second report interval, ticks 4, 8 and 12 are due, when the
    // sensor reads 4, 8 and 12 degrees.
    bus.SetInterval(15000);
    bus.SetReportInterval(60000);
    bus.SetReportTable(&table);

    std::vector<double> dueTimes;
    std::vector<bool> due;
    for (int tick = 1; tick <= 12; ++tick) {
        setDegrees(0, tick);
        timerTick();
        due.push_back(bus.UpdateReport());
        if (bus.UpdateReport())
            dueTimes.push_back(clock.now());
    }
    EXPECT_EQ(due, (std::vector<bool>{false, false, false, true, false, false, false, true, false,
                                      false, false, true}));
    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(toSeconds(stored[i].time), toSeconds(dueTimes[i])) << i;
        // Row i is written on tick 4(i+1), so it stores 4(i+1) degrees.
        EXPECT_EQ(stored[i].values[0], 4.0 * (i + 1)) << i;
    }
    EXPECT_FALSE(table.Active()); // closed again, as it was
}

TEST_F(DataBusReport, RefreshForcesOrSkipsTheRow)
{
    makeTable({{"S001", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    bus.SetInterval(15000);
    bus.SetReportInterval(60000);
    bus.SetReportTable(&table);

    for (int i = 0; i < 3; ++i)
        timerTick();
    // Three ticks of 15000 ms give an accumulator of 45000.
    EXPECT_EQ(bus.ReportAccumulator(), 45000);
    // Refresh(false) writes no row and keeps the accumulator; Refresh(true) writes one and resets
    // it to 0, so a full 60 seconds must pass again.
    bus.Refresh(false);
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(bus.ReportAccumulator(), 45000);

    bus.Refresh(true);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(bus.ReportAccumulator(), 0);
    for (int i = 0; i < 3; ++i)
        timerTick();
    EXPECT_EQ(rows().size(), 1u);
    // The fourth tick after the reset reaches 60000 and writes the second row.
    timerTick();
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(DataBusReport, BeforeUpdateCanSuppressTheRow)
{
    makeTable({{"S001", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    bus.SetInterval(15000);
    bus.SetReportInterval(15000);
    bus.SetReportTable(&table);
    // Setting updateReport to false suppresses both the timer's row and the forced one.
    bus.BeforeUpdate = [](TDataBus*, bool& updateReport) { updateReport = false; };
    timerTick();
    bus.Refresh(true);
    EXPECT_EQ(rows().size(), 0u);
}

TEST_F(DataBusReport, MultiParamRowGoesToFieldsByNameOrNumber)
{
    makeTable({{"S001", rfDouble},
               {"A1", rfDouble},
               {"S003", rfDouble},
               {"Pump", rfBoolean},
               {"D1", rfBoolean},
               {"Spare", rfDouble}});
    // An unnamed input goes to "A" plus its zero-based number. A value out of the -55..125 range
    // is stored as null, and an input without a matching field is dropped.
    addSensor(0, QStringLiteral("S001"));
    addSensor(1);                         // unnamed: field A1
    addSensor(2, QStringLiteral("S003")); // out of range: null
    addSensor(3, QStringLiteral("NOFIELD"));
    for (int bit = 0; bit < 2; ++bit) {
        auto* d = new TDiscreteParameter;
        d->SetBuffer(bits.data(), bits.size());
        // The second, unnamed discrete input is bit 1, which is set in 0b10, so field D1 stores
        // 1.0.
        d->BitNo = bit;
        d->Name = bit == 0 ? QStringLiteral("PUMP") : QString();
        bus.AddDiscreteParameter(d);
    }
    setDegrees(0, 12.5);
    setDegrees(1, -7.25);
    // 0x8000 is -128 degrees, below the valid range.
    words[2] = qint16(0x8000);
    bits[0] = 0b10;
    bus.SetReportTable(&table);
    bus.Refresh(true);

    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    const std::vector<std::optional<double>> expected = {12.5,         -7.25, std::nullopt,
                                                         std::nullopt, 1.0,   std::nullopt};
    EXPECT_EQ(stored[0].values, expected);
}

TEST_F(DataBusReport, WithoutReportAuthenticAnOutOfRangeValueIsStored)
{
    makeTable({{"S001", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    words[0] = qint16(0x8000);
    // With ReportAuthentic off the range check is skipped: 0x8000 / 256 = -128.0 is stored.
    bus.ReportAuthentic = false;
    bus.SetReportTable(&table);
    bus.Refresh(true);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].values[0], -128.0);
}

TEST_F(DataBusReport, SingleParamRowsOnePerNamedInput)
{
    // In single-parameter rows the name goes to PARAMETER and the value to VALUE. The input named
    // "!" gets no row, and a name longer than 10 characters is cut to the field length.
    makeTable({{"PARAMETER", rfString, 10}, {"VALUE", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    addSensor(1, QStringLiteral("!"));
    addSensor(2, QStringLiteral("Температура1"));
    auto* d = new TDiscreteParameter;
    d->SetBuffer(bits.data(), bits.size());
    d->Name = QStringLiteral("Pump");
    bus.AddDiscreteParameter(d);
    setDegrees(0, 5);
    setDegrees(2, 6);
    bits[0] = 1;
    bus.SetReportRecordType(rtSingleParamRecord);
    bus.SetReportTable(&table);
    bus.Refresh(true);

    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].texts[0], QStringLiteral("S001"));
    EXPECT_EQ(stored[0].values[1], 5.0);
    EXPECT_EQ(stored[1].texts[0], QStringLiteral("Температур"));
    EXPECT_EQ(stored[1].values[1], 6.0);
    EXPECT_EQ(stored[2].texts[0], QStringLiteral("Pump"));
    EXPECT_EQ(stored[2].values[1], 1.0);
}

TEST_F(DataBusReport, SingleParamRowsNeedBothFields)
{
    // Without a PARAMETER field no row is written at all.
    makeTable({{"VALUE", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    bus.SetReportRecordType(rtSingleParamRecord);
    bus.SetReportTable(&table);
    bus.Refresh(true);
    EXPECT_EQ(rows().size(), 0u);
}

TEST_F(DataBusReport, ActivationAppendsARowOfNullsAndLeavesTheTableOpen)
{
    makeTable({{"S001", rfDouble}, {"S002", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    addSensor(1, QStringLiteral("S002"));
    setDegrees(0, 10);
    bus.SetReportTable(&table);
    // Activation writes a row of nulls at the current clock time, keeps the table open and starts
    // each analog input's history with one entry.
    bus.SetActive(true);

    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].values, (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(toSeconds(stored[0].time), toSeconds(kStart));
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(bus.GetAnalogHistory(0)->Count(), 1);
}

TEST_F(DataBusReport, LinkingTakesTheStoredRecordCountAndPutsTheTableBack)
{
    // The table holds 3 records, and another bus writes 2 of them before this bus is linked.
    makeTable({{"S001", rfDouble}}, 3);
    addSensor(0, QStringLiteral("S001"));
    {
        TDataBus writer;
        writer.SetReportTable(&table);
        for (int i = 0; i < 2; ++i)
            writer.Refresh(true);
    }
    table.Filtered = true;
    // Linking replaces the 500 set here with the file's stored count of 2. It also puts Filtered
    // and the closed state back as they were.
    bus.SetReportCapacity(500);
    bus.SetReportTable(&table);
    EXPECT_EQ(bus.ReportTable(), &table);
    EXPECT_EQ(bus.ReportTableKind(), rkRBTable);
    EXPECT_EQ(bus.ReportCapacity(), 2);
    EXPECT_TRUE(table.Filtered);
    EXPECT_FALSE(table.Active());

    // While a table is linked the capacity comes from the table, so setting it changes nothing.
    bus.SetReportCapacity(7); // refused while a table is linked
    EXPECT_EQ(bus.ReportCapacity(), 2);
}

TEST_F(DataBusReport, TableThatCannotOpenIsNotLinked)
{
    table.SetFileName(dir.filePath(QStringLiteral("missing")));
    // Linking opens the table. When that open throws, the bus keeps no link and the table stays
    // closed.
    EXPECT_THROW(bus.SetReportTable(&table), EDatabaseError);
    EXPECT_EQ(bus.ReportTable(), nullptr);
    EXPECT_FALSE(table.Active());
}

TEST_F(DataBusReport, LinkIsRefusedWhileActive)
{
    makeTable({{"S001", rfDouble}});
    bus.SetActive(true);
    // On an active bus the link is refused without an exception.
    bus.SetReportTable(&table);
    EXPECT_EQ(bus.ReportTable(), nullptr);
}

struct FailureCase
{
    const char* name;
    // Whether the table is open before the failing row, so both states can be checked for
    // restoration.
    bool tableOpen;
};

class DataBusReportFailure : public DataBusReport, public testing::WithParamInterface<FailureCase>
{
};

// A value that overflows its byte field makes the table refuse the row.
TEST_P(DataBusReportFailure, FailedRowLeavesTheTableAsItWas)
{
    makeTable({{"S001", rfDouble}, {"COUNT", rfByte}});
    addSensor(0, QStringLiteral("S001"));
    auto* counter = new TAnalogParameter;
    // The counter reads word 1 of the same buffer (byte offset 2), and 300 there does not fit the
    // byte field COUNT.
    counter->SetBuffer(words.data(), qsizetype(sizeof words));
    counter->Offset = 2;
    counter->Name = QStringLiteral("COUNT");
    bus.AddAnalogParameter(counter);
    bus.SetReportTable(&table);
    setDegrees(0, 20);
    words[1] = 7;
    bus.Refresh(true);
    ASSERT_EQ(rows().size(), 1u);

    if (GetParam().tableOpen)
        table.Open();
    words[1] = 300;
    bool afterUpdate = false;
    bus.AfterUpdate = [&](TDataBus*, bool&) { afterUpdate = true; };
    // The failed write throws before AfterUpdate is called. It leaves the table open or closed as
    // it was, and an open table stays in browse state with its one record.
    EXPECT_THROW(bus.Refresh(true), EDatabaseError);
    EXPECT_FALSE(afterUpdate);
    EXPECT_EQ(table.Active(), GetParam().tableOpen);
    if (table.Active()) {
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.RecordCount(), 1);
    }
    EXPECT_EQ(rows().size(), 1u);

    // The next good row goes in after the first one.
    words[1] = 9;
    // The next good row is appended as the second record.
    setDegrees(0, 21);
    bus.Refresh(true);
    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].values, (std::vector<std::optional<double>>{21.0, 9.0}));
    EXPECT_EQ(table.Active(), GetParam().tableOpen);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataBusReportFailure,
                         testing::Values(FailureCase{"TableClosed", false},
                                         FailureCase{"TableOpen", true}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             // The test name comes from the case's name field.
                             return std::string(info.param.name);
                         });

TEST_F(DataBusReport, FailedActivationRowLeavesTheBusInactive)
{
    makeTable({{"S001", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    bus.SetReportTable(&table);
    // The file goes away under the linked table: the activation row cannot be written.
    QFile::remove(table.FileName());
    // The failed activation must also undo what activation started: the bus stays inactive, its
    // timer is stopped and the table is closed.
    EXPECT_THROW(bus.SetActive(true), EDatabaseError);
    EXPECT_FALSE(bus.Active());
    EXPECT_FALSE(bus.Timer()->isActive());
    EXPECT_FALSE(table.Active());
}

TEST_F(DataBusReport, DestroyedTableIsUnlinked)
{
    auto* own = new TRBTable;
    own->SetFileName(dir.filePath(QStringLiteral("Own")));
    own->RBFieldDefs().AddField(QStringLiteral("S001"), rfDouble);
    ASSERT_TRUE(own->CreateTable(10, 1));
    addSensor(0, QStringLiteral("S001"));
    bus.SetReportTable(own);
    // Deleting the linked table unlinks it, so later refreshes and ticks write nothing and no row
    // is due.
    delete own;
    EXPECT_EQ(bus.ReportTable(), nullptr);
    bus.Refresh(true);
    timerTick();
    EXPECT_FALSE(bus.UpdateReport());
}

// How the report base's field list changes between two rows; the bus's table is closed
// between the rows, as the bus leaves it.
struct FieldListChange
{
    const char* name;
    // Changes the field list of the file the given table uses.
    void (*apply)(TRBTable& table);
};

// S002, a new field and S001, in that order.
void SetChangedFields(TRBFieldDefs& defs)
{
    // The list is cleared first, so only the three fields below remain: S001 moves last and EXTRA
    // is new.
    defs.Clear();
    defs.AddField(QStringLiteral("S002"), rfDouble);
    defs.AddField(QStringLiteral("EXTRA"), rfDouble);
    defs.AddField(QStringLiteral("S001"), rfDouble);
}

class DataBusReportFieldList : public DataBusReport,
                               public testing::WithParamInterface<FieldListChange>
{
};

// Rows are placed by field name in the changed layout. The first row, written before the change,
// reads back in the new order with EXTRA null.
TEST_P(DataBusReportFieldList, RowsFollowTheChangedFieldList)
{
    makeTable({{"S001", rfDouble}, {"S002", rfDouble}});
    addSensor(0, QStringLiteral("S001"));
    addSensor(1, QStringLiteral("S002"));
    setDegrees(0, 1.5);
    setDegrees(1, 2.5);
    bus.SetReportTable(&table);
    bus.Refresh(true);

    GetParam().apply(table);
    setDegrees(0, 3.5);
    setDegrees(1, 4.5);
    bus.Refresh(true);

    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].values, (std::vector<std::optional<double>>{2.5, std::nullopt, 1.5}));
    EXPECT_EQ(stored[1].values, (std::vector<std::optional<double>>{4.5, std::nullopt, 3.5}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DataBusReportFieldList,
                         testing::Values(FieldListChange{"RestructuredByItsTable",
                                                         [](TRBTable& table) {
                                                             SetChangedFields(table.RBFieldDefs());
                                                             // Restructure on the bus's own table, which the bus
                                                             // left closed after the first row.
                                                             table.Restructure();
                                                         }},
                                         FieldListChange{"RestructuredByAnotherTable",
                                                         [](TRBTable& table) {
                                                             // A second table on the same file restructures it,
                                                             // so the bus's table object never sees the change
                                                             // made.
                                                             TRBTable other;
                                                             other.SetFileName(table.FileName());
                                                             SetChangedFields(other.RBFieldDefs());
                                                             other.Restructure();
                                                         }}),
                         [](const testing::TestParamInfo<FieldListChange>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DataBusReport, RowsFollowARenamedOrAddedInput)
{
    makeTable({{"S001", rfDouble}, {"S002", rfDouble}, {"S003", rfDouble}, {"A2", rfDouble}});
    TAnalogParameter* first = addSensor(0, QStringLiteral("S001"));
    addSensor(1, QStringLiteral("S002"));
    setDegrees(0, 1.5);
    setDegrees(1, 2.5);
    setDegrees(2, 5.5);
    table.Open(); // kept open: the field list stays the same
    bus.SetReportTable(&table);
    bus.Refresh(true);

    // The renamed input's value moves to S003 and S001 becomes null, so the field of each input is
    // looked up again for every row.
    first->Name = QStringLiteral("S003");
    bus.Refresh(true);
    // The third sensor, unnamed, fills A2 with the 5.5 degrees set before.
    addSensor(2); // unnamed: field A2
    bus.Refresh(true);

    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    const std::optional<double> null;
    EXPECT_EQ(stored[0].values, (std::vector<std::optional<double>>{1.5, 2.5, null, null}));
    EXPECT_EQ(stored[1].values, (std::vector<std::optional<double>>{null, 2.5, 1.5, null}));
    EXPECT_EQ(stored[2].values, (std::vector<std::optional<double>>{null, 2.5, 1.5, 5.5}));
}
