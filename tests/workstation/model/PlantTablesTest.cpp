/*
 * Tests that object-table rows are loaded into PlantModel slots, that suspension rows become
 * sensor records with numbered inputs, that edits are written back, and that objects are ordered
 * for drawing on the map. Each test writes its tables into a temporary directory with the fixture
 * writers and loads them into a fresh model. LoadTSBs runs after LoadSilages because suspensions
 * attach to objects already in SilageSlots. Write-back is checked by reading the files again,
 * either byte for byte or through ReadWithDbfread.
 */
#include "workstation/support/PlantFixtures.h"

#include "platform/DbfTable.h"
#include "support/FileBytes.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace ws;
using namespace wstest;

namespace {

// Only ID and NO are set; every other column keeps the SilageRow default, so each test sets just
// the columns it checks.
SilageRow Row(int id, const char* no)
{
    SilageRow r;
    r.ID = id;
    r.NO = QString::fromUtf8(no);
    return r;
}

} // namespace

// Nine rows are written and six are expected. Rows 1024 and -1 are rejected, and the second row
// with ID 0 is dropped. The returned list is in ascending slot order 0, 2, 3, 5, 7, 8, although
// the rows were written in a different order.
TEST(PlantTablesTest, ObjectsComeFromTheObjectTable)
{
    QTemporaryDir dir;
    SilageRow building = Row(0, "1");
    building.GROUP = "Корпус";
    building.TSBCOUNT = 0;
    building.BUILD = 3;
    // CNTNR_ID 1 names slot 0, as the check that slot 5's container is slot 0 shows.
    SilageRow silo = Row(5, "12");
    silo.CNTNR_ID = 1; // in the building
    silo.XC = 500;
    silo.FRAME = 2;
    silo.TSBCOUNT = 2;
    // CNTNR_ID 9 names slot 8, whose row is written last in the file, so a container must already
    // be loaded to be linked.
    SilageRow early = Row(2, "7");
    early.CNTNR_ID = 9; // its container comes later: none
    early.FRAME = -1;
    early.BUILD = 0;
    // This row's number is expected to make slot 3 the model's AmbientSlot.
    SilageRow ambient = Row(3, "Д-ОС");
    SilageRow noContainer = Row(7, "9");
    noContainer.CNTNR_ID = 5000;
    SilageRow self = Row(8, "10");
    self.CNTNR_ID = 9; // itself
    SilageRow duplicate = Row(0, "99");
    const QString path =
        WriteSilages(dir.path(), {silo, building, early, Row(1024, "x"), Row(-1, "y"), ambient,
                                  noContainer, duplicate, self});

    WorkstationSettings settings;
    // Frame 2 gets scale 20. TagLayout index 2 reaches the object with BUILD 3, while the object
    // with BUILD 0 gets layout 0.
    settings.MapScale[2] = 20.0;
    settings.TagLayout[2] = 1; // building 3
    PlantModel model(settings);
    // The point is a scroll offset: XC 500 minus 100 gives a centre X of 400.
    const QList<PlantObject*> made = LoadSilages(model, path, QPoint(100, 0));

    // The first made object has slot 0, which is also the first row read for that slot, so the
    // duplicate row 99 is not in the list.
    ASSERT_EQ(made.size(), 6);
    const int slots[] = {0, 2, 3, 5, 7, 8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(made[i]->Slot(), slots[i]);
        EXPECT_EQ(model.SilageSlots[slots[i]], made[i]);
    }
    EXPECT_EQ(model.SilageSlots[0]->Number(), "1") << "the first row of a slot is kept";
    EXPECT_EQ(model.SilageSlots[5]->Container(), model.SilageSlots[0]);
    EXPECT_EQ(model.SilageSlots[0]->GetChildCount(), 1);
    EXPECT_EQ(model.SilageSlots[2]->Container(), nullptr);
    EXPECT_EQ(model.SilageSlots[7]->Container(), nullptr);
    EXPECT_EQ(model.SilageSlots[8]->Container(), nullptr);
    EXPECT_EQ(model.SilageSlots[8]->GetChildCount(), 0);
    EXPECT_EQ(model.AmbientSlot, 3);
    // MaxBuildNo is the highest BUILD read, here 3, from the building row.
    EXPECT_EQ(model.MaxBuildNo, 3);
    EXPECT_EQ(model.SilageSlots[5]->GetCenterX(), 400) << "scrolled 100 pixels";
    EXPECT_DOUBLE_EQ(model.SilageSlots[5]->MapScale(), 20.0);
    EXPECT_DOUBLE_EQ(model.SilageSlots[2]->MapScale(), 1.0) << "shown on every frame";
    EXPECT_EQ(model.SilageSlots[0]->TagLayout(), 1);
    EXPECT_EQ(model.SilageSlots[2]->TagLayout(), 0);
    EXPECT_EQ(model.SilageSlots[5]->TSBCount(), 2);
    // Both titles are built from NO alone, so the building's GROUP value does not appear in slot
    // 0's title.
    EXPECT_EQ(model.SilageSlots[5]->GetTitle(), "Силос №12");
    EXPECT_EQ(model.SilageSlots[0]->GetTitle(), "Силос №1");
}

// The first TSBRow field is slot × 100 + suspension index, then the suspension number, then the
// sensor count. For example, 100 is slot 1, index 0.
TEST(PlantTablesTest, SuspensionsNumberTheSensorInputs)
{
    QTemporaryDir dir;
    SilageRow a = Row(0, "1");
    a.TSBCOUNT = 2;
    SilageRow b = Row(1, "2");
    b.TSBCOUNT = 1;
    const QString silages = WriteSilages(dir.path(), {a, b});

    // Inputs are numbered from 1 in load order: the first suspension gets inputs 1–6, including
    // disabled sensor 3. The second is clamped to 20 sensors and gets 7–26, so the total is 26.
    TSBRow first{0, 10, 6};
    first.sensors[2] = false; // sensor 3 off: its input is still handed out
    first.mt[0] = 0.5;
    first.levelOffset = 40;
    TSBRow second{1, 11, 25};       // at most 20 sensors
    TSBRow third{100, 12, -3};      // no sensors
    TSBRow farNumber{101, 1500, 4}; // number out of range
    // Index 2 of slot 1 is rejected, so number 13 gets no record.
    TSBRow noSuchIndex{102, 13, 4}; // object 1 has one suspension
    TSBRow emptySlot{500, 14, 4};   // no object in slot 5
    // Key 0 is already taken, so this row is rejected and TSBSlots[15] stays null.
    TSBRow repeated{0, 15, 8};      // the same suspension again
    const QString lavalier = WriteLavalier(
        dir.path(), {first, second, third, farNumber, noSuchIndex, emptySlot, repeated});

    PlantModel model;
    LoadSilages(model, silages);
    LoadTSBs(model, lavalier);

    TTSBRecord* r0 = model.SilageSlots[0]->GetTSB(0);
    TTSBRecord* r1 = model.SilageSlots[0]->GetTSB(1);
    TTSBRecord* r2 = model.SilageSlots[1]->GetTSB(0);
    EXPECT_EQ(model.TSBSlots[10], r0);
    EXPECT_EQ(model.TSBSlots[11], r1);
    EXPECT_EQ(model.TSBSlots[12], r2);
    EXPECT_EQ(model.TSBSlots[15], nullptr);
    EXPECT_EQ(model.TSBSlots[13], nullptr);
    // TSBRowCount counts all seven rows read, while MaxTSBNo stays at 12 because number 1500 was
    // rejected.
    EXPECT_EQ(model.MaxTSBNo, 12) << "only accepted rows count";
    EXPECT_EQ(model.TSBRowCount, 7);
    EXPECT_EQ(r0->Count, 6);
    EXPECT_EQ(r1->Count, 20);
    EXPECT_EQ(r2->Count, 0);
    EXPECT_EQ(r0->LevelOffset, 40);
    EXPECT_EQ(model.SensorInputCount, 26);
    for (int j = 0; j < 20; ++j) {
        // Past Count, Input is -1 and Enabled is 0. Inside the count, only the disabled sensor has
        // Enabled 0.
        EXPECT_EQ(r0->Input[j], j < 6 ? j + 1 : -1) << j;
        EXPECT_EQ(r0->Enabled[j], j < 6 && j != 2 ? 1 : 0) << j;
        EXPECT_EQ(r1->Input[j], 7 + j) << j;
        EXPECT_EQ(r2->Input[j], -1) << j;
    }
    EXPECT_DOUBLE_EQ(r0->MT[0], 0.5);
    EXPECT_EQ(r1->Slot, 0u);
    EXPECT_EQ(r1->Index, 1u);
    EXPECT_EQ(r2->Slot, 1u);
    EXPECT_EQ(r2->Number, 12);
}

// The false argument writes the suspension table without a level-offset column, so the 40 set in
// the row cannot reach the record.
TEST(PlantTablesTest, TableWithoutLevelOffsetGivesZero)
{
    QTemporaryDir dir;
    const QString silages = WriteSilages(dir.path(), {Row(0, "1")});
    TSBRow row{0, 3, 6};
    row.levelOffset = 40;
    const QString lavalier = WriteLavalier(dir.path(), {row}, false);
    PlantModel model;
    LoadSilages(model, silages);
    LoadTSBs(model, lavalier);
    EXPECT_EQ(model.SilageSlots[0]->GetTSB(0)->LevelOffset, 0);
    EXPECT_EQ(model.SilageSlots[0]->GetTSB(0)->Number, 3);
}

// Slots 0–4 each get 100 suspensions and slot 5 gets none, because the list stops at 500.
// Suspension n gets inputs 20n+1 to 20n+20, so number 499 reaches 9 999 at sensor index 18 and
// gets no input at index 19.
TEST(PlantTablesTest, SensorInputsStopAtTheRawBuffersEnd)
{
    QTemporaryDir dir;
    std::vector<SilageRow> objects;
    std::vector<TSBRow> suspensions;
    for (int slot = 0; slot < 6; ++slot) {
        SilageRow o = Row(slot, "1");
        o.TSBCOUNT = 100;
        objects.push_back(o);
        for (int i = 0; i < 100 && suspensions.size() < 500; ++i)
            suspensions.push_back({slot * 100 + i, int(suspensions.size()), 20});
    }
    PlantModel model;
    LoadSilages(model, WriteSilages(dir.path(), objects));
    LoadTSBs(model, WriteLavalier(dir.path(), suspensions));
    // 500 suspensions of 20 sensors: 10 000 sensors, 9 999 inputs.
    EXPECT_EQ(model.SensorInputCount, kMaxSensorInput);
    const TTSBRecord* last = model.TSBSlots[499];
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Input[18], 9999);
    EXPECT_EQ(last->Input[19], -1);
}

// Both tables get the index flag before loading, so the test also checks that the flag survives
// the saves.
TEST(PlantTablesTest, WrittenBackRowsReadByAnIndependentReader)
{
    QTemporaryDir dir;
    SilageRow a = Row(0, "1");
    SilageRow b = Row(4, "5");
    const QString silages = WriteSilages(dir.path(), {a, b});
    TSBRow t{400, 20, 6};
    const QString lavalier = WriteLavalier(dir.path(), {t});
    SetIndexFlag(silages);
    SetIndexFlag(lavalier);

    PlantModel model;
    LoadSilages(model, silages);
    LoadTSBs(model, lavalier);
    PlantObject* o = model.SilageSlots[4];
    o->SetCulture("Пшеница");
    o->SetGrainClass("3");
    o->SetLabelText("южный");
    o->SetGroup("Корпус");
    // The capacity 1234.9 is expected to read back as 1234.
    o->SetCapacity(1234.9f);
    o->SetLimits(-5, 28, 0.5, 0.75);
    ASSERT_TRUE(SaveSilage(*o, silages));

    TTSBRecord* r = o->GetTSB(0);
    // The suspension's number changes from 20 to 21 and is expected to be saved.
    r->Number = 21;
    r->Enabled[1] = 0;
    r->MT[0] = 1.25;
    r->MT[1] = 9.0; // not written: the sensor is off
    ASSERT_TRUE(SaveTSB(*r, lavalier));

    const QVariantMap s = ReadWithDbfread(silages);
    EXPECT_EQ(s.value("mdx").toInt(), 1) << "the index flag as found";
    const QVariantList rows = s.value("rows").toList();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap row = rows[1].toMap();
    EXPECT_EQ(row.value("CULTURE").toString(), "Пшеница");
    EXPECT_EQ(row.value("CLASS").toString(), "3");
    EXPECT_EQ(row.value("LABEL").toString(), "южный");
    EXPECT_EQ(row.value("GROUP").toString(), "Корпус");
    EXPECT_EQ(row.value("CAPACITY").toInt(), 1234);
    EXPECT_EQ(row.value("TMIN").toInt(), -5);
    EXPECT_EQ(row.value("TMAX").toInt(), 28);
    EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(row.value("TDEC").toDouble(), 0.75);
    EXPECT_EQ(rows[0].toMap().value("NO").toString(), "1") << "other rows unchanged";

    const QVariantMap l = ReadWithDbfread(lavalier);
    EXPECT_EQ(l.value("mdx").toInt(), 1);
    const QVariantMap tsb = l.value("rows").toList().value(0).toMap();
    EXPECT_EQ(tsb.value("NO").toInt(), 21);
    EXPECT_EQ(tsb.value("SENSOR1").toBool(), true);
    EXPECT_EQ(tsb.value("SENSOR2").toBool(), false);
    EXPECT_DOUBLE_EQ(tsb.value("MT1").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(tsb.value("MT2").toDouble(), 0.0);

    // No temporary copy is left beside the tables.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// Every edit of the object table keeps its header's index flag (byte 28) as found, set or
// not, and leaves the index file beside it untouched.
TEST(PlantTablesTest, EditsKeepTheIndexFlagAndTheIndexFile)
{
    // Each edit pairs a trace name with a lambda that changes the loaded model and saves it. All
    // three run with the flag set and with it clear, six cases in all.
    struct Edit
    {
        const char* name;
        std::function<void(PlantModel&, const QString&)> run;
    };
    const Edit edits[] = {
        {"one object",
         [](PlantModel& m, const QString& path) {
             m.SilageSlots[1]->SetCulture("Рожь");
             ASSERT_TRUE(SaveSilage(*m.SilageSlots[1], path));
         }},
        {"several objects",
         [](PlantModel& m, const QString& path) {
             m.SilageSlots[0]->SetLimits(-2, 30, 0.5, 0.5);
             ASSERT_TRUE(SaveSilages({m.SilageSlots[0], m.SilageSlots[1]}, path));
         }},
        {"a whole building",
         [](PlantModel&, const QString& path) {
             // Neither row sets BUILD. The expected result of this call is 2, with two rows in the
             // table.
             EXPECT_EQ(SaveBuildSetpoints(1, -3, 31, 0.25, 0.25, path), 2);
         }},
    };
    for (const Edit& edit : edits) {
        for (const bool flagged : {true, false}) {
            SCOPED_TRACE(testing::Message() << edit.name << (flagged ? ", flag set" : ""));
            QTemporaryDir dir;
            const QString silages = WriteSilages(dir.path(), {Row(0, "1"), Row(1, "2")});
            if (flagged)
                SetIndexFlag(silages);
            // The index file is filled with 1024 bytes of 0x5A so that any write to it shows up in
            // the byte comparison.
            const QString index = QDir(dir.path()).filePath("SILAGES.MDX");
            QFile mdx(index);
            ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
            mdx.write(QByteArray(1024, '\x5A'));
            mdx.close();
            // The flag byte is read before loading, so the check compares against the file as
            // created, whether flagged or not.
            const char flag = testsupport::ReadFileBytes(silages).at(28);
            PlantModel model;
            LoadSilages(model, silages);
            edit.run(model, silages);
            EXPECT_EQ(testsupport::ReadFileBytes(silages).at(28), flag);
            EXPECT_EQ(testsupport::ReadFileBytes(index), QByteArray(1024, '\x5A'));
        }
    }
}

// Both failures must leave the file byte-identical to its state before the save, and no extra file
// may be left in the directory.
TEST(PlantTablesTest, FailedWriteBackLeavesTheTableAsItWas)
{
    QTemporaryDir dir;
    const QString silages = WriteSilages(dir.path(), {Row(0, "1"), Row(1, "2")});
    SetIndexFlag(silages);
    PlantModel model;
    LoadSilages(model, silages);
    const QByteArray before = testsupport::ReadFileBytes(silages);

    // The row was deleted by the editor in the meantime: an error message, nothing written.
    PlantObject& gone = *model.SilageSlots[1];
    // No row in the table has slot 7, so the save finds nothing to update and returns false. The
    // slot is then restored for the next part.
    gone.SetSlot(7);
    EXPECT_FALSE(SaveSilage(gone, silages));
    gone.SetSlot(1);
    EXPECT_EQ(testsupport::ReadFileBytes(silages), before);

    // A limit that does not fit its field after earlier fields were written.
    model.SilageSlots[0]->SetCulture("Рожь");
    model.SilageSlots[0]->SetTMAX(123456);
    // The culture field comes before the limit. Even so, the exception must leave the file
    // byte-identical, so the failed save changes nothing.
    EXPECT_THROW(SaveSilage(*model.SilageSlots[0], silages), platform::DbfError);
    EXPECT_EQ(testsupport::ReadFileBytes(silages), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Objects with FORM 0 come first in slot order (1, then 2), followed by the others (slot 0 with
// FORM 2).
TEST(PlantTablesTest, MapStackingPutsDefaultOutlinesFirst)
{
    QTemporaryDir dir;
    SilageRow a = Row(0, "1");
    a.FORM = 2;
    SilageRow b = Row(1, "2");
    b.FORM = 0;
    SilageRow c = Row(2, "3");
    c.FORM = 0;
    PlantModel model;
    LoadSilages(model, WriteSilages(dir.path(), {a, b, c}));
    const QList<PlantObject*> order = MapStackingOrder(model);
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0]->Slot(), 1);
    EXPECT_EQ(order[1]->Slot(), 2);
    EXPECT_EQ(order[2]->Slot(), 0);
}
