// The printed report's temporary tables built from real report bases and read back by
// Debian's python3-dbfread.

#include "workstation/poll/ReportBuild.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/ReportBases.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace ws;
using wstest::ObjectSpec;
using wstest::PlantScene;

namespace {

// Counts shows and hides of the notice, so tests can check that the builder hides it as often as
// it shows it, on failure as well.
class RecordingView : public ReportBuildView
{
public:
    void ShowBuildNotice() override { ++shown; }
    void HideBuildNotice() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

// A report base with one field per name and one record per call to Append.
class Base
{
public:
    // Every field gets the same type and length. A failed create is reported, but the test still
    // runs on.
    Base(const QString& path, const QStringList& names, scada::TRBFieldType type, int length)
    {
        table.SetFileName(path);
        for (const QString& name : names)
            table.RBFieldDefs().AddField(name, type, length);
        EXPECT_TRUE(table.CreateTable(100, 0));
        table.Open();
    }
    void Append(const std::map<QString, QVariant>& values)
    {
        table.Edit();
        for (const auto& [name, value] : values) {
            if (value.typeId() == QMetaType::QString)
                table.FieldByName(name)->SetValue(value.toString());
            else
                table.FieldByName(name)->SetValue(value.toDouble());
        }
        table.Post();
    }
    scada::TRBTable table;
};

// Slot-major order: slots {4, 9} with 14 levels give slot 4's levels 0..13, then slot 9's.
QStringList LevelNames(const std::vector<int>& slots, int levels)
{
    QStringList names;
    for (int slot : slots)
        for (int l = 0; l < levels; ++l)
            names << LevelParamName(slot, l);
    return names;
}

// A field missing from the row gives an empty QVariant, so it reads as "" just like a blank cell.
QString Cell(const QVariantMap& row, const char* field)
{
    return row.value(QString::fromLatin1(field)).toString();
}

// Each test installs the manual clock as the default clock and removes it afterwards. The builder
// reports its progress through the building flag, and tests check that the flag is false after
// every build.
class ReportBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetDefaultClock(&clock); }
    void TearDown() override { platform::SetDefaultClock(nullptr); }

    // Asks for the moment one clock unit before the manual clock's time, building report 1 unless
    // other build numbers are given.
    ReportMoment BuildAll(PlantScene& scene, Base& objects, Base& levels,
                          const std::vector<int>& builds = {1})
    {
        ReportTableBuilder builder(scene.Model(), objects.table, levels.table, building, &view);
        return builder.Build(clock.now() - 1, builds, scene.Folder());
    }
    QString Path(const QString& folder, int build) const
    {
        return QDir(folder).filePath(QRBuildFileName(build));
    }

    platform::ManualClock clock{46000.5};
    bool building = false;
    RecordingView view;
};

} // namespace

// With six levels per object, the 11 objects are split over two columns of six rows. Each side has
// NO, CULTURE and LEVEL1..8, which makes 18 fields per row.
TEST_F(ReportBuildTest, TwoColumnsOfElevenObjectsWithSixLevels)
{
    std::vector<ObjectSpec> specs;
    for (int slot = 0; slot < 11; ++slot) {
        ObjectSpec spec(slot, {6}, slot);
        spec.culture = slot == 0 ? QStringLiteral("Пшеница") : QString();
        spec.grainClass = slot == 0 ? QStringLiteral("3") : QString();
        specs.push_back(spec);
    }
    PlantScene scene(specs);
    std::vector<int> slots;
    for (int s = 0; s < 11; ++s)
        slots.push_back(s);
    scene.Model().ObjectAt(1)->GetTSB(0)->Enabled[2] = 0; // a sensor switched off
    scene.Model().ObjectAt(2)->GetTSB(0)->State = 0x200;  // no connection
    scene.Model().ObjectAt(2)->GetTSB(0)->Status.fill(0);

    QStringList cultures;
    for (int s : slots)
        cultures << CultureFieldName(s);
    // The culture base holds a culture only for slot 0. The level base holds four values for slot
    // 0, one for slot 6 (object 7, first row on the right) and level 5 of slot 10 (object 11, row
    // 4 on the right).
    Base objects(QDir(scene.Folder()).filePath("Tmax"), cultures, scada::rfString,
                 kCultureFieldLength);
    Base levels(QDir(scene.Folder()).filePath("TLmax"), LevelNames(slots, 6), scada::rfDouble, 0);
    objects.Append({{CultureFieldName(0), QStringLiteral("Пшеница продов 3")}});
    levels.Append({{LevelParamName(0, 0), 37.4},
                   {LevelParamName(0, 1), 105.0},
                   {LevelParamName(0, 2), -5.2},
                   {LevelParamName(0, 3), 20.4},
                   {LevelParamName(6, 0), 12.0},
                   {LevelParamName(10, 5), 30.0}});

    // Exactly one notice is shown and hidden, and the flag is cleared. This plant sets no ambient
    // slot, so the moment has no ambient value.
    const ReportMoment moment = BuildAll(scene, objects, levels);
    EXPECT_FALSE(building);
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(view.hidden, 1);
    ASSERT_EQ(moment.Builds.size(), 1u);
    EXPECT_EQ(moment.Builds[0].Count, 11);
    EXPECT_FALSE(moment.Ambient.has_value());

    const QVariantList rows =
        wstest::ReadWithDbfread(Path(scene.Folder(), 1)).value("rows").toList();
    ASSERT_EQ(rows.size(), 6); // objects 1..6 on the left, 7..11 on the right
    const QVariantMap first = rows[0].toMap();
    QStringList expectedFields{"NO_L", "CULTURE_L"};
    for (int k = 1; k <= 8; ++k)
        expectedFields << QStringLiteral("LEVEL%1_L").arg(k);
    expectedFields << "NO_R"
                   << "CULTURE_R";
    for (int k = 1; k <= 8; ++k)
        expectedFields << QStringLiteral("LEVEL%1_R").arg(k);
    EXPECT_EQ(QStringList(first.keys()).size(), expectedFields.size());
    for (const QString& f : expectedFields)
        EXPECT_TRUE(first.contains(f)) << f.toStdString();

    // Cells are the rounded value after a prefix: 37.4 gives "!37", -5.2 gives " -5" and 20.4
    // gives " 20". 105.0 does not fit and gives "!**".
    EXPECT_EQ(Cell(first, "NO_L"), "1");
    EXPECT_EQ(Cell(first, "CULTURE_L"), QStringLiteral("Пшеница пр кл.3")); // cut to 15
    EXPECT_EQ(Cell(first, "LEVEL1_L"), "!37");
    EXPECT_EQ(Cell(first, "LEVEL2_L"), "!**");
    EXPECT_EQ(Cell(first, "LEVEL3_L"), " -5");
    EXPECT_EQ(Cell(first, "LEVEL4_L"), " 20");
    EXPECT_EQ(Cell(first, "LEVEL7_L"), ""); // beyond the building's 6 levels
    EXPECT_EQ(Cell(first, "NO_R"), "7");
    EXPECT_EQ(Cell(first, "LEVEL1_R"), " 12");
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(Cell(second, "LEVEL3_L"), " X"); // dbfread drops trailing blanks
    EXPECT_EQ(Cell(rows[2].toMap(), "LEVEL1_L"), QStringLiteral("НС"));
    EXPECT_EQ(Cell(rows[4].toMap(), "LEVEL6_R"), " 30");
    const QVariantMap last = rows[5].toMap();
    EXPECT_EQ(Cell(last, "NO_L"), "6");
    EXPECT_EQ(Cell(last, "NO_R"), ""); // the right half of the last row stays empty
}

// Fourteen levels leave room for one object per row. That row has NO, CULTURE and LEVEL1..20,
// which makes 22 fields and no right half.
TEST_F(ReportBuildTest, FourteenLevelsGiveOneColumn)
{
    ObjectSpec tall(4, {14}, 0);
    PlantScene scene({tall, ObjectSpec(9, {3}, 1)});
    // The ambient slot's level 0 value of 11.6 becomes the moment's ambient 12, printed as
    // "+12°C". Slot 9 still gets its own report row.
    scene.Model().AmbientSlot = 9;
    Base objects(QDir(scene.Folder()).filePath("Tmax"), {CultureFieldName(4)}, scada::rfString,
                 kCultureFieldLength);
    Base levels(QDir(scene.Folder()).filePath("TLmax"), LevelNames({4, 9}, 14), scada::rfDouble, 0);
    // Posts a record in which no culture is set.
    objects.Append({});
    levels.Append({{LevelParamName(4, 13), 8.0}, {LevelParamName(9, 0), 11.6}});

    const ReportMoment moment = BuildAll(scene, objects, levels);
    EXPECT_EQ(moment.Ambient, 12);
    EXPECT_EQ(AmbientText(moment.Ambient), QStringLiteral("+12°C"));
    const QVariantList rows =
        wstest::ReadWithDbfread(Path(scene.Folder(), 1)).value("rows").toList();
    ASSERT_EQ(rows.size(), 2); // one object per row
    const QVariantMap row = rows[0].toMap();
    EXPECT_EQ(row.size(), 22);
    EXPECT_TRUE(row.contains("LEVEL20_L"));
    EXPECT_FALSE(row.contains("NO_R"));
    EXPECT_EQ(Cell(row, "LEVEL14_L"), "  8");
    EXPECT_EQ(Cell(rows[1].toMap(), "LEVEL4_L"), " -"); // " - " beyond its 3 sensors
}

// A level base with no records raises EReportError carrying kEmptyReportBaseText. The flag is
// still cleared, the notice is hidden as often as it was shown, and no table is written.
TEST_F(ReportBuildTest, AnEmptyLevelBaseBuildsNothingAndClearsTheFlag)
{
    PlantScene scene({ObjectSpec(0, {6}, 0)});
    Base objects(QDir(scene.Folder()).filePath("Tmax"), {CultureFieldName(0)}, scada::rfString,
                 kCultureFieldLength);
    Base levels(QDir(scene.Folder()).filePath("TLmax"), LevelNames({0}, 6), scada::rfDouble, 0);
    try {
        BuildAll(scene, objects, levels);
        FAIL() << "an empty base was printed";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Text(), kEmptyReportBaseText);
    }
    EXPECT_FALSE(building);
    EXPECT_EQ(view.hidden, view.shown);
    EXPECT_FALSE(QFile::exists(Path(scene.Folder(), 1)));
}

// The DbfError from writing into a folder that does not exist propagates, but the flag is still
// cleared and the notice is hidden once.
TEST_F(ReportBuildTest, AFailedWriteClearsTheFlag)
{
    PlantScene scene({ObjectSpec(0, {6}, 0)});
    Base objects(QDir(scene.Folder()).filePath("Tmax"), {CultureFieldName(0)}, scada::rfString,
                 kCultureFieldLength);
    Base levels(QDir(scene.Folder()).filePath("TLmax"), LevelNames({0}, 6), scada::rfDouble, 0);
    levels.Append({{LevelParamName(0, 0), 10.0}});
    ReportTableBuilder builder(scene.Model(), objects.table, levels.table, building, &view);
    EXPECT_THROW(builder.Build(0, {1}, QDir(scene.Folder()).filePath("no/such/folder")),
                 platform::DbfError);
    EXPECT_FALSE(building);
    EXPECT_EQ(view.hidden, 1);
}

// Only 512 objects get report rows. The 8 beyond them are counted as LeftOut, and object 519 gets
// row -1.
TEST_F(ReportBuildTest, ObjectsBeyondFiveHundredTwelveAreCounted)
{
    std::vector<ObjectSpec> specs{ObjectSpec(0, {6}, 0)};
    for (int slot = 1; slot < 520; ++slot)
        specs.push_back(ObjectSpec(slot, {}, 0)); // group "Силос" without suspensions
    PlantScene scene(specs);
    SilageReports rows;
    const BuildReport report = FillSilageReports(scene.Model(), 1, rows);
    EXPECT_EQ(report.Count, 512);
    EXPECT_EQ(report.LeftOut, 8);
    EXPECT_EQ(scene.Model().ObjectAt(519)->ReportRow(), -1);
    // The second row belongs to an object with no suspensions, and its cells read "ОП " and " - ".
    EXPECT_EQ(ReportCellText(rows[1], 0), QStringLiteral("ОП "));
    EXPECT_EQ(ReportCellText(rows[1], 1), QStringLiteral(" - "));
}
