// Cells of the printed report and the rows' filling from real report bases.

#include "workstation/model/ReportCells.h"
#include "components/scada/RBDialogs.h"
#include "components/scada/RBFormat.h"
#include "components/scada/TRBTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ws;

// Each row has TMAX 35. Readings above 35 get a "!" prefix, values 100 to 125 show as "!**", and
// -2.5 shows as " -3". Out-of-range readings, 126 and -55.5, give "ДН ".
TEST(ReportCellText, Table)
{
    // One case sets the temperature, status and level status of a single level and gives the
    // expected three-character cell.
    struct Case
    {
        double t;
        int status;
        uint8_t levelStatus;
        int level;
        const char* text;
    } cases[] = {
        {20.4, 0, 0, 0, " 20"},     {36.6, 0, 0, 0, "!37"},     {35.0, 0, 0, 0, " 35"},
        {104.0, 0, 0, 0, "!**"},    {-55.0, 0, 0, 0, "-55"},    {125.0, 0, 0, 0, "!**"},
        {99.0, 0, 0, 0, "!99"},     {-2.5, 0, 0, 0, " -3"},     {-128, 0, 255, 0, " X "},
        {-128, 512, 0, 0, "НС "},   {-128, 256, 0, 0, "КЗ "},   {-128, 255, 254, 0, "ОП "},
        {-128, 255, 254, 1, " - "}, {-128, 512, 254, 0, " - "}, {-128, 0, 64, 0, "НД "},
        {-128, 0, 8, 0, "НД "},     {-128, 0, 4, 0, "КЗ "},     {-128, 0, 0, 0, "ДН "},
        {-128, 513, 0, 0, "ДН "},   {126.0, 0, 0, 0, "ДН "},    {-55.5, 0, 0, 0, "ДН "},
    };
    // All levels start at -128, so only the case's level carries data. At -128, status and
    // levelStatus choose the text: status 512 gives "НС ", but 513 gives "ДН ".
    for (const Case& c : cases) {
        TSilageReport row;
        row.TMAX = 35;
        row.status = c.status;
        row.levelTemperatures.fill(-128);
        row.levelStatus[c.level] = c.levelStatus;
        row.levelTemperatures[c.level] = c.t;
        EXPECT_EQ(ReportCellText(row, c.level), QString::fromUtf8(c.text))
            << c.t << " " << c.status << " " << int(c.levelStatus);
    }
}

namespace {

// The fixture replaces the report-base dialog handlers with ones that return true or do nothing.
// The destructor resets them to empty, so later tests start without them.
class ReportRows : public ::testing::Test
{
protected:
    ReportRows()
    {
        scada::SetRBDialogHandlers([](const QString&) { return true; }, [](const QString&) {});
    }
    ~ReportRows() override { scada::SetRBDialogHandlers({}, {}); }

    // A report base with the given fields and one record; `fill` sets its values.
    std::unique_ptr<scada::TRBTable> makeTable(const QStringList& names, scada::TRBFieldType type,
                                               int length,
                                               const std::function<void(scada::TRBTable&)>& fill)
    {
        auto table = std::make_unique<scada::TRBTable>();
        // Each call takes a new file name, base1, base2 and so on, so several tables in one test
        // do not collide.
        table->SetFileName(dir.filePath(QStringLiteral("base%1").arg(++count)));
        for (const QString& name : names)
            table->RBFieldDefs().AddField(name, type, length);
        EXPECT_TRUE(table->CreateTable(4, 1));
        table->Open();
        table->Edit();
        fill(*table);
        table->Post();
        return table;
    }

    QTemporaryDir dir;
    int count = 0;
    SilageReports rows;
    // Slots 7, 12 and 1000 have rows 0, 1 and 2; slot 5 has an object without a row.
    ReportRowOfSlot rowOf = [](int slot) {
        switch (slot) {
        case 7:
            return 0;
        case 12:
            return 1;
        case 1000:
            return 2;
        default:
            return -1;
        }
    };
};

} // namespace

// The field names follow S<slot>L<level>. S005L01 is ignored because slot 5 has no row, S012 has
// no level, and level 25 does not exist. Row 3 is named by no slot, yet its preset 20s must become
// -128.
TEST_F(ReportRows, TemperaturesGoToTheirRowsAndLevels)
{
    rows[3].levelTemperatures.fill(20.0); // stale values are cleared
    auto table = makeTable({"S007L00", "S007L03", "S1000L02", "S005L01", "S012", "S012L25"},
                           scada::rfDouble, 0, [](scada::TRBTable& t) {
                               t.SetFloatValue(0, 11.5);
                               t.SetFloatValue(1, 14.25);
                               t.SetFloatValue(2, 3.5);
                               t.SetFloatValue(3, 9.0);
                               t.SetFloatValue(4, 30.0);
                               t.SetFloatValue(5, 31.0);
                           });
    LoadReportTemperatures(*table, rows, rowOf);
    EXPECT_DOUBLE_EQ(rows[0].levelTemperatures[0], 11.5);
    EXPECT_DOUBLE_EQ(rows[0].levelTemperatures[3], 14.25);
    EXPECT_DOUBLE_EQ(rows[0].levelTemperatures[1], -128);
    EXPECT_DOUBLE_EQ(rows[2].levelTemperatures[2], 3.5); // slot 1000, level 2
    for (double t : rows[1].levelTemperatures)
        EXPECT_DOUBLE_EQ(t, -128); // "S012" has no level, level 25 does not exist
    for (double t : rows[3].levelTemperatures)
        EXPECT_DOUBLE_EQ(t, -128);
}

// Each C<slot> field holds a culture and a grade. "Пшеница        3" splits into "Пшеница" and
// "3", a blank-padded value gives an empty grade, and a short value replaces "old". The S007L00
// field is not a culture field.
TEST_F(ReportRows, CulturesAndClasses)
{
    rows[1].culture = QStringLiteral("old");
    auto table = makeTable({"C007", "C1000", "C012", "S007L00"}, scada::rfString, 16,
                           [](scada::TRBTable& t) {
                               t.SetStringValue(0, QStringLiteral("Пшеница        3"));
                               t.SetStringValue(1, QStringLiteral("Ячмень          "));
                               t.SetStringValue(2, QStringLiteral("Рожь"));
                               t.SetStringValue(3, QStringLiteral("1"));
                           });
    LoadReportCultures(*table, rows, rowOf);
    EXPECT_EQ(rows[0].culture, QStringLiteral("Пшеница"));
    EXPECT_EQ(rows[0].grade, QStringLiteral("3"));
    EXPECT_EQ(rows[2].culture, QStringLiteral("Ячмень"));
    EXPECT_EQ(rows[2].grade, QString());
    EXPECT_EQ(rows[1].culture, QStringLiteral("Рожь"));
    EXPECT_EQ(rows[1].grade, QString());
}
