/*
 * Tests of how PlantBuses turns a plant model into analog inputs on three data buses and how
 * ReportBases builds, restructures and repairs the report bases from those buses. Each test builds
 * a plant with PlantScene, constructs PlantBuses over its model and calls BuildParameters, and the
 * report tests then pass the same buses and settings to ReportBases::Prepare on the scene's
 * folder. Bus inputs are checked by name, by byte offset (8 per cell) and by history depth. The
 * base checks go through the files on disk: their field lists, capacities, kept rows, copies set
 * aside and repair messages.
 */
#include "workstation/poll/PlantBuses.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/ReportBases.h"
#include "workstation/poll/ReportFields.h"
#include "workstation/support/PollFixtures.h"

#include "support/FileBytes.h"
#include "support/LongFieldsRBFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace ws;
using namespace wstest;

TEST(PlantBusesTest, ObjectInputsFollowTheSlots)
{
    PlantScene scene({ObjectSpec{0, {6}, 0}, {3, {6, 8}, 1}, {7, {2}, 3}});
    PlantBuses buses(scene.Model());
    buses.BuildParameters({});

    ASSERT_EQ(buses.DataBus2.GetAnalogInpsCount(), 8);
    // Only a slot that holds an object gives its input a name; the empty slots 1, 2 and 4 to 6
    // stay unnamed.
    const char* names[] = {"S000", "", "", "S003", "", "", "", "S007"};
    // An empty slot views the cell of the next occupied slot at or after it: slots 1 and 2 point
    // at 3, slots 4 to 6 at 7.
    const int cells[] = {0, 3, 3, 3, 7, 7, 7, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buses.DataBus2.GetAnalogInput(i)->Name, names[i]) << i;
        EXPECT_EQ(buses.DataBus2.GetAnalogInput(i)->Offset, 8 * cells[i]) << i;
        EXPECT_EQ(buses.DataBus2.GetAnalogHistory(i)->MaxDepth(), 1920) << i;
    }
    // Object 3: levels L00..L07 (the larger suspension), then its two suspensions.
    PlantObject* o3 = scene.Model().SilageSlots[3];
    EXPECT_EQ(o3->MaxHistory(), buses.DataBus2.GetAnalogHistory(3));
    EXPECT_EQ(o3->DataBus(), &buses.DataBus1);
    for (int j = 0; j < 8; ++j) {
        scada::TAnalogParameter* level = buses.DataBus3.GetAnalogInput(o3->LevelInputs()[j]);
        EXPECT_EQ(level->Name, LevelInputName(3, j));
        // Level cells take 20 per slot, so object 3's level j sits at cell 60 + j; for j = 2 the
        // offset is 8 * 62 = 496.
        EXPECT_EQ(level->Offset, 8 * (20 * 3 + j));
    }
    // The larger suspension has 8 levels, so index 8 is the first unused entry and holds -1.
    EXPECT_EQ(o3->LevelInputs()[8], -1);
    ASSERT_EQ(o3->TSBInputs().size(), 2u);
    EXPECT_EQ(buses.DataBus3.GetAnalogInput(o3->TSBInputs()[1])->Offset, 8 * 2);
    EXPECT_EQ(buses.DataBus3.GetAnalogInput(o3->TSBInputs()[1])->Name, QString(10, ' '));
    EXPECT_EQ(buses.DataBus3.GetAnalogInpsCount(), 6 + 1 + 8 + 2 + 2 + 1);
    EXPECT_EQ(buses.DataBus3.GetAnalogHistory(5)->MaxDepth(), 1920);
    EXPECT_EQ(buses.DataBus1.GetHistoryCount(), 0);
    EXPECT_EQ(buses.DataBus1.GetAnalogInpsCount(), 1 + 6 + 14 + 2);
}

TEST(PlantBusesTest, SensorReadingsTakeTheirCorrection)
{
    PlantScene scene({ObjectSpec{0, {4}, 0}});
    scene.tsbs[0].mt[1] = 0.5;
    scene.tsbs[0].mt[2] = 0.5;
    scene.tsbs[0].sensors[2] = false; // its correction is not applied
    auto model = scene.LoadModel();
    PlantBuses buses(*model);
    buses.BuildParameters({});
    const TTSBRecord& r = *model->TSBSlots[0];
    // 0x1480 is 5248, and 5248 / 256 = 20.5 degrees before any correction is added.
    model->SensorRaw[r.Input[1]] = 0x1480;
    model->SensorRaw[r.Input[2]] = 0x1480;
    EXPECT_DOUBLE_EQ(buses.DataBus1.GetAnalogInpValue(r.Input[1]), 21.0);
    // Both sensors read 20.5 raw; sensor 1 adds its 0.5 and gives 21.0, while sensor 2 is marked
    // off and keeps the bare 20.5.
    EXPECT_DOUBLE_EQ(buses.DataBus1.GetAnalogInpValue(r.Input[2]), 20.5);
}

// A sensor without data reads -128 plus its correction; whatever the correction, that
// must never pass for a valid temperature, while every real reading still does.
TEST(PlantBusesTest, NoDataWordIsNeverAValidTemperature)
{
    // The corrections straddle the edges that no data, -128 + mt, could reach: at 73 it reads -55,
    // the low end of the range, and at 253 it reads 125, the high end. So 72.9/73/73.2 and
    // 252.99/253 test the flag exactly where a plain range check would stop catching it.
    const double corrections[] = {-99.99, -1,  0,      0.5, 72.9, 73,    73.2,
                                  100,    180, 252.99, 253, 300,  999.99};
    for (double mt : corrections) {
        PlantScene scene({ObjectSpec{0, {1}, 0}});
        scene.tsbs[0].mt[0] = mt;
        auto model = scene.LoadModel();
        PlantBuses buses(*model);
        buses.BuildParameters({});
        const int input = model->TSBSlots[0]->Input[0];
        scada::TAnalogParameter* p = buses.DataBus1.GetAnalogInput(input);
        ASSERT_DOUBLE_EQ(p->Shift, mt);
        model->SensorRaw[input] = kSensorNoData;
        // GetValue is called first, because the test reads OutOfRange only as it stands after that
        // call.
        p->GetValue();
        EXPECT_TRUE(p->OutOfRange) << "correction " << mt;
        // The lowest real reading, and any that lands inside -55..125, stay valid.
        for (int raw = -32767; raw <= 32767; raw += 1) {
            // The sweep starts at -32767 and steps by 1, so every other 16-bit word is tried
            // against each correction. That makes 65535 readings per correction.
            model->SensorRaw[input] = int16_t(raw);
            const double value = p->GetValue();
            const double expected = raw / 256.0 + mt;
            if (expected >= -55.0 && expected <= 125.0) {
                // ASSERT rather than EXPECT: the first wrong word ends the test instead of logging
                // thousands of failures.
                ASSERT_FALSE(p->OutOfRange) << mt << " raw " << raw;
            } else {
                ASSERT_TRUE(p->OutOfRange) << mt << " raw " << raw << " " << value;
            }
        }
    }
}

TEST(PlantBusesTest, BuffersStartWithoutValue)
{
    PlantScene scene({ObjectSpec{2, {3}, 5}});
    PlantBuses buses(scene.Model());
    buses.BuildParameters({});
    // -128.0 is the no-value mark. LevelMaxima[40] is 20 * 2, the first level cell of slot 2 in
    // the 20-per-slot layout.
    EXPECT_EQ(buses.SilageMaxima[2], -128.0);
    EXPECT_EQ(buses.LevelMaxima[40], -128.0);
    EXPECT_EQ(buses.TSBMaxima[5], -128.0);
    for (int i = 0; i < buses.DataBus3.GetAnalogInpsCount(); ++i) {
        buses.DataBus3.GetAnalogInput(i)->GetValue();
        EXPECT_TRUE(buses.DataBus3.GetAnalogInput(i)->OutOfRange) << i;
    }
}

TEST(PlantBusesTest, ASuspensionTheModelDoesNotHoldViewsTheNoValueCell)
{
    PlantScene scene({ObjectSpec{0, {3}, 4}});
    PlantObject* o = scene.Model().SilageSlots[0];
    // SetTSBCount grows the object past what the scene defined, so suspension 1 exists only in the
    // object and not in the model.
    o->SetTSBCount(2);        // a default suspension with a made-up number
    o->GetTSB(1)->Number = 4; // repeats the real one: not its own
    PlantBuses buses(scene.Model());
    buses.BuildParameters({});
    ASSERT_EQ(o->TSBInputs().size(), 2u);
    // The real suspension 4 keeps its own cell. The second suspension carries the same number, and
    // its input is sent to kNoValueCell instead of sharing cell 4.
    EXPECT_EQ(buses.DataBus3.GetAnalogInput(o->TSBInputs()[0])->Offset, 8 * 4);
    EXPECT_EQ(buses.DataBus3.GetAnalogInput(o->TSBInputs()[1])->Offset,
              8 * PlantBuses::kNoValueCell);
}

TEST(ReportBasesTest, BasesAreCreatedWithTheBusFields)
{
    PlantScene scene({ObjectSpec{0, {6}, 0}, {3, {2}, 1}, {7, {1}, 2}});
    PlantBuses buses(scene.Model());
    BusSettings settings;
    settings.TmaxCapacity = 50;
    settings.TlmaxCapacity = 60;
    settings.DetalReport = true;
    buses.BuildParameters(settings);
    ReportBases bases;
    QStringList notices;
    bases.Notice = [&](const QString& text) { notices << text; };
    // The progress of each creation, after its notice.
    std::vector<std::pair<QString, int>> progress;
    // Each progress step is paired with the latest notice. This relies on Notice being called
    // before any Progress, since last() on an empty list is not allowed.
    bases.Progress = [&](int percent) { progress.emplace_back(notices.last(), percent); };
    bases.Prepare(scene.Folder(), buses, settings);

    scada::TRBTable& t1 = bases.ReportTable1;
    t1.Open();
    QStringList fields;
    for (int i = 0; i < t1.RBFieldDefs().Count(); ++i)
        fields << t1.RBFieldDefs().GetFieldName(i);
    EXPECT_EQ(fields,
              QStringList({"ZMINA", "BRIGADA", "S000", "S003", "S007", "C000", "C003", "C007"}));
    // The capacities come from TmaxCapacity and TlmaxCapacity in the settings; field 5 is C000,
    // the first C field.
    EXPECT_EQ(t1.GetMaxRecordCount(), 50);
    EXPECT_EQ(t1.RBFieldDefs().GetFieldType(0), scada::rfShortInt);
    EXPECT_EQ(t1.RBFieldDefs().GetFieldLength(5), 17);
    t1.Close();
    bases.ReportTable2.Open();
    EXPECT_EQ(bases.ReportTable2.RBFieldDefs().Count(), 2 + 6 + 2 + 1);
    EXPECT_EQ(bases.ReportTable2.GetMaxRecordCount(), 60);
    bases.ReportTable2.Close();
    bases.DetalReportTable.Open();
    EXPECT_EQ(bases.DetalReportTable.GetMaxRecordCount(), 29760);
    bases.DetalReportTable.Close();
    EXPECT_EQ(notices.first(), "Создаётся файл базы отчёта по объектам");
    EXPECT_TRUE(notices.contains("Создаётся файл базы отчёта по уровням (детальный)"));
    // Each base counts up to 100 under its own notice, never the same step twice.
    for (const QString& created :
         {QStringLiteral("Создаётся файл базы отчёта по объектам"),
          QStringLiteral("Создаётся файл базы отчёта по уровням"),
          QStringLiteral("Создаётся файл базы отчёта по уровням (детальный)")}) {
        std::vector<int> steps;
        for (const auto& [text, percent] : progress)
            if (text == created)
                steps.push_back(percent);
        ASSERT_FALSE(steps.empty()) << created.toStdString();
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << created.toStdString();
        // adjacent_find finding no pair means no percent repeats, and together with is_sorted the
        // steps rise strictly.
        EXPECT_EQ(std::adjacent_find(steps.begin(), steps.end()), steps.end());
        EXPECT_EQ(steps.back(), 100) << created.toStdString();
    }
    // Prepare also hands each table to its bus, the object bus to ReportTable1 and the level bus
    // to ReportTable2.
    EXPECT_EQ(buses.DataBus2.ReportTable(), &bases.ReportTable1);
    EXPECT_EQ(buses.DataBus3.ReportTable(), &bases.ReportTable2);
}

TEST(ReportBasesTest, APlantChangeRestructuresKeepingRows)
{
    PlantScene scene({ObjectSpec{1, {2}, 0}}); // slot 0 empty: no C000, so rebuilt at every start
    for (int start = 0; start < 2; ++start) {
        auto model = scene.LoadModel();
        PlantBuses buses(*model);
        buses.BuildParameters({});
        ReportBases bases;
        bases.Prepare(scene.Folder(), buses, {});
        // With slot 0 empty the fields never match the check, so every start restructures
        // ReportTable1.
        EXPECT_FALSE(CheckReportTable(bases.ReportTable1, buses.DataBus2, true));
        scada::TRBTable& t = bases.ReportTable1;
        t.Open();
        // One row is posted per pass, so the count before posting equals the pass number; a
        // restructure that dropped rows would show 0 on the second pass.
        EXPECT_EQ(t.GetRecordCount(), start) << "rows kept through the restructure";
        t.Edit();
        t.SetFloatValue(t.RBFieldDefs().GetFieldNo("S001"), 12.5);
        t.Post();
        t.Close();
        EXPECT_TRUE(CheckReportTable(bases.ReportTable2, buses.DataBus3, false));
    }
    auto model = scene.LoadModel();
    PlantBuses buses(*model);
    buses.BuildParameters({});
    ReportBases bases;
    bases.Prepare(scene.Folder(), buses, {});
    bases.ReportTable1.Open();
    bases.ReportTable1.First();
    EXPECT_DOUBLE_EQ(
        bases.ReportTable1.GetFloatValue(bases.ReportTable1.RBFieldDefs().GetFieldNo("S001")),
        12.5);
}

// A plant without an object in slot 0 has no field C000, so the start-up check finds the
// object base unfit at every start. Rebuilding it to the fields it already has writes
// nothing: three starts keep no copy of a base made by this plant, and no more than the
// one copy a real restructure made of a base of an older field list.
TEST(ReportBasesTest, StartsOfAPlantWithoutSlotZeroKeepNoNewCopy)
{
    struct Case
    {
        const char* name;
        bool olderFieldList; // Tmax.rbf holds one field more, of an object since removed
        QStringList copies;  // after every start
    } cases[] = {
        {"a base made by this plant", false, {}},
        {"a base of an older field list", true, {"Tmax.~rb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlantScene scene({ObjectSpec{1, {2}, 0}});
        const QDir folder(scene.Folder());
        if (c.olderFieldList) {
            PlantBuses buses(scene.Model());
            buses.BuildParameters({});
            scada::TRBTable old;
            old.SetFileName(folder.filePath(kTmaxFileName));
            DefineReportFields(old, buses.DataBus2, &scene.Model());
            old.RBFieldDefs().AddField(QStringLiteral("S009"), scada::rfDouble);
            ASSERT_TRUE(old.CreateTable(40, 0));
        }
        // Holds the base's bytes as the previous start left them, so the next start can be shown
        // to have written nothing to it.
        QByteArray before;
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            auto model = scene.LoadModel();
            PlantBuses buses(*model);
            buses.BuildParameters({});
            ReportBases bases;
            // An empty list from Prepare means no base was found damaged.
            EXPECT_TRUE(bases.Prepare(scene.Folder(), buses, {}).empty()) << "nothing damaged";
            EXPECT_EQ(folder.entryList({QStringLiteral("*.~rb")}, QDir::Files), c.copies);
            // From the second start on, the file must match its bytes from before this start; the
            // extra S009 case still keeps only the one Tmax.~rb made at its first restructure.
            if (start > 1) {
                EXPECT_EQ(testsupport::ReadFileBytes(folder.filePath(kTmaxFileName)), before);
            }
            // A row between the starts: a file of rows is kept as well as an empty one.
            scada::TRBTable& t = bases.ReportTable1;
            t.Open();
            EXPECT_EQ(t.GetRecordCount(), start - 1);
            t.Edit();
            t.SetFloatValue(t.RBFieldDefs().GetFieldNo("S001"), 10.0 + start);
            t.Post();
            t.Close();
            before = testsupport::ReadFileBytes(folder.filePath(kTmaxFileName));
        }
    }
}

// A base found damaged at start is set aside and made anew, and the start answers it for
// the events log in the words of a repair while polling: the file, its copy and why.
TEST(ReportBasesTest, ABaseFoundDamagedAtStartIsToldForTheEventsLog)
{
    PlantScene scene({ObjectSpec{0, {2}, 0}});
    const QDir folder(scene.Folder());
    {
        PlantBuses buses(scene.Model());
        buses.BuildParameters({});
        ReportBases bases;
        ASSERT_TRUE(bases.Prepare(scene.Folder(), buses, {}).empty());
    }
    ASSERT_NO_FATAL_FAILURE(
        testsupport::WriteFileBytes(folder.filePath(kTLmaxFileName), QByteArray(300, 'x')));
    PlantBuses buses(scene.Model());
    buses.BuildParameters({});
    ReportBases bases;
    // Only TLmax.rbf was garbled, so exactly one repair comes back, the other bases being left as
    // they were.
    const std::vector<ReportBaseRepair> told = bases.Prepare(scene.Folder(), buses, {});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].Rebuilt);
    EXPECT_EQ(told[0].Message,
              QStringLiteral("Файл \"TLmax.rbf\" повреждён и создан заново, копия \"TLmax.~rb\""));
    EXPECT_EQ(told[0].Comment, QStringLiteral("Файл \"TLmax.rbf\" не является файлом базы отчёта"));
    // The copy set aside is the garbled file unchanged, still 300 bytes.
    EXPECT_EQ(QFile(folder.filePath("TLmax.~rb")).size(), 300);
    EXPECT_TRUE(CheckReportTable(bases.ReportTable2, buses.DataBus3, false));
}

TEST(ReportBasesTest, AGarbledBaseIsSetAsideAndMadeAnew)
{
    PlantScene scene({ObjectSpec{0, {2}, 0}});
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(QDir(scene.Folder()).filePath("TLmax.rbf"),
                                                        QByteArray(300, 'x')));
    PlantBuses buses(scene.Model());
    buses.BuildParameters({});
    ReportBases bases;
    bases.Prepare(scene.Folder(), buses, {});
    EXPECT_TRUE(CheckReportTable(bases.ReportTable2, buses.DataBus3, false));
    EXPECT_EQ(QFile(QDir(scene.Folder()).filePath("TLmax.~rb")).size(), 300);

    // A second garbled file, one whose header asks for a 1 GB record, is kept beside it.
    bases.ReportTable2.Close();
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(QDir(scene.Folder()).filePath("TLmax.rbf"),
                                                        testsupport::LongFieldsRBFile(16385, 0)));
    ReportBases again;
    again.Prepare(scene.Folder(), buses, {});
    EXPECT_TRUE(CheckReportTable(again.ReportTable2, buses.DataBus3, false));
    EXPECT_EQ(QFile(QDir(scene.Folder()).filePath("TLmax.~rb")).size(), 300);
    // The first copy already holds TLmax.~rb, so the second goes beside it as TLmax.2.~rb, keeping
    // its full 48 + 32 * 16385 bytes.
    EXPECT_EQ(QFile(QDir(scene.Folder()).filePath("TLmax.2.~rb")).size(), 48 + 32 * 16385);
}
