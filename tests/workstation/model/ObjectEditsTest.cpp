// The dispatcher's edits of objects: bad input refused, setpoints for a group and a whole
// building written to SILAGES.DBF (read back by python3-dbfread), the culture list in
// code page 1251, and a failed write that leaves table and model as they were.

#include "support/NamedPipe.h"
#include "workstation/support/PlantFixtures.h"

#include "support/FileBytes.h"
#include "workstation/model/CultureList.h"
#include "workstation/model/ObjectEdits.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ws;
using namespace wstest;

namespace {

// One refused case: name becomes the test's suffix, what is printed on failure, and values holds
// TMIN, TMAX, rise and fall in that order.
struct BadSetpoints
{
    const char* name;
    const char* what;
    Setpoints values;
};

class BadSetpointsTest : public ::testing::TestWithParam<BadSetpoints>
{
};

// A refusal is any non-empty message from CheckSetpoints.
TEST_P(BadSetpointsTest, IsRefusedWithAMessage)
{
    EXPECT_FALSE(CheckSetpoints(GetParam().values).isEmpty()) << GetParam().what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Traced: TMIN must lie strictly below TMAX, and both must fit the table's column. Rise and fall
// must be finite and not negative; 100.5 is refused while 100.0 passes.
INSTANTIATE_TEST_SUITE_P(
    PanelInput, BadSetpointsTest,
    ::testing::Values(BadSetpoints{"TMINEqualToTMAX", "TMIN equal to TMAX", {20, 20, 0.25, 0.0}},
                      BadSetpoints{"TMINAboveTMAX", "TMIN above TMAX", {30, 20, 0.25, 0.0}},
                      BadSetpoints{"TMINBeyondTheTableColumn",
                                   "TMIN beyond the table column",
                                   {-1000, 20, 0.25, 0.0}},
                      BadSetpoints{"TMAXBeyondTheTableColumn",
                                   "TMAX beyond the table column",
                                   {0, 10000, 0.25, 0.0}},
                      BadSetpoints{"NegativeRise", "negative rise", {0, 35, -0.05, 0.0}},
                      BadSetpoints{"NegativeFall", "negative fall", {0, 35, 0.25, -1.0}},
                      BadSetpoints{"RiseNotANumber", "rise not a number", {0, 35, kNaN, 0.0}},
                      BadSetpoints{"FallInfinite", "fall infinite", {0, 35, 0.25, kInf}},
                      BadSetpoints{"RiseAbove100", "rise above 100", {0, 35, 100.5, 0.0}}),
    [](const ::testing::TestParamInfo<BadSetpoints>& info) { return info.param.name; });

// Accepted here: zero and 100 as rise and fall, kLowestSetpoint and kHighestSetpoint as limits, a
// culture of 13 characters and a class of 2.
TEST(SetpointRulesTest, GoodValuesAndTextsPass)
{
    EXPECT_TRUE(CheckSetpoints({-30, 80, 0.0, 100.0}).isEmpty());
    EXPECT_TRUE(CheckSetpoints({-15, 35, 0.25, 0.0}).isEmpty());
    // Limits outside the colour legend's range are limits all the same.
    EXPECT_TRUE(CheckSetpoints({-40, 35, 0.25, 0.0}).isEmpty());
    EXPECT_TRUE(CheckSetpoints({-20, 95, 0.25, 0.0}).isEmpty());
    EXPECT_TRUE(CheckSetpoints({kLowestSetpoint, kHighestSetpoint, 0.25, 0.0}).isEmpty());
    EXPECT_TRUE(CheckCultureName(QStringLiteral("Подсолнечник1")).isEmpty()); // 13
    EXPECT_TRUE(CheckGrainClass(QStringLiteral("Б2")).isEmpty());
}

// The limits refused here are 14 characters for a culture and 3 for a class, plus any character
// that a culture or a label cannot keep in code page 1251.
TEST(SetpointRulesTest, BadTextsAndCorrectionsAreRefused)
{
    const struct
    {
        QString message;
        const char* what;
    } cases[] = {
        {CheckCultureName(QStringLiteral("Подсолнечник12")), "culture of 14 characters"},
        {CheckCultureName(QStringLiteral("Овёс✓")), "culture outside code page 1251"},
        {CheckGrainClass(QStringLiteral("123")), "class of 3 characters"},
        {CheckLabelText(QStringLiteral("中")), "label outside code page 1251"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.message.isEmpty()) << c.what;
}

// Five rows: building row 0 on building 1 with no suspensions, silos 1 and 2 on building 1, row 3
// on building 2, and row 4 on building 1 but another frame. Fields left unset keep SilageRow's
// defaults, which the tests read as TMAX 35.
class ObjectEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SilageRow building;
        building.ID = 0;
        building.NO = QStringLiteral("К1");
        building.GROUP = QStringLiteral("Корпус");
        building.TSBCOUNT = 0;
        building.BUILD = 1;
        std::vector<SilageRow> rows{building};
        for (int id : {1, 2}) {
            SilageRow silo;
            silo.ID = id;
            silo.NO = QString::number(100 + id);
            silo.CNTNR_ID = 1;
            silo.BUILD = 1;
            rows.push_back(silo);
        }
        SilageRow other; // building 2, on another screen
        other.ID = 3;
        other.NO = QStringLiteral("201");
        other.BUILD = 2;
        other.FRAME = 1;
        rows.push_back(other);
        SilageRow far; // building 1 but outside the group, on another screen
        far.ID = 4;
        far.NO = QStringLiteral("150");
        far.BUILD = 1;
        far.FRAME = 2;
        rows.push_back(far);
        // The table is written and then loaded; the tests treat SilageSlots[id] as the object of
        // the row with that ID.
        path_ = WriteSilages(dir_.path(), rows);
        LoadSilages(model_, path_);
    }

    // Each call reads the file afresh with dbfread, so checks see what was written, not the model.
    QVariantList Rows() { return ReadWithDbfread(path_).value(QStringLiteral("rows")).toList(); }
    // Returns an empty map when no row has the ID, so value() on it reads as 0 or an empty text.
    QVariantMap RowOf(int id)
    {
        for (const QVariant& row : Rows()) {
            if (row.toMap().value(QStringLiteral("ID")).toInt() == id)
                return row.toMap();
        }
        return {};
    }

    QTemporaryDir dir_;
    QString path_;
    // Declared before model_ because model_ is constructed with it and members are built in
    // declaration order.
    WorkstationSettings settings_;
    PlantModel model_{settings_};
};

// Setting limits through silo 2 reaches its whole group, rows 0, 1 and 2, in the model and in the
// table; rows 3 and 4 keep TMAX 35.
TEST_F(ObjectEditsTest, SetpointsGoToTheWholeGroupAndItsRows)
{
    PlantObject& silo = *model_.SilageSlots[2];
    const EditResult r = ApplySetpoints(silo, {-5, 30, 0.5, 1.25}, path_);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    for (int id : {0, 1, 2}) {
        EXPECT_EQ(model_.SilageSlots[id]->TMAX(), 30) << id;
        const QVariantMap row = RowOf(id);
        EXPECT_EQ(row.value("TMIN").toInt(), -5) << id;
        EXPECT_EQ(row.value("TMAX").toInt(), 30) << id;
        EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 0.5) << id;
        EXPECT_DOUBLE_EQ(row.value("TDEC").toDouble(), 1.25) << id;
    }
    EXPECT_EQ(RowOf(3).value("TMAX").toInt(), 35); // another building keeps its own
    EXPECT_EQ(RowOf(4).value("TMAX").toInt(), 35);
}

// The copied settings carry building 1, so every object with BUILD 1 is written whatever its
// frame. Rows 0, 1, 2 and 4 make the count of 4, and row 3 on building 2 is left as it was.
TEST_F(ObjectEditsTest, CopiedSetpointsGoToEveryObjectOfTheBuilding)
{
    PlantObject& source = *model_.SilageSlots[1];
    source.SetLimits(-10, 42, 0.75, 0.5);
    const CopiedSettings copied = CopySilageSettings(source);
    EXPECT_EQ(copied.Build, 1);

    int changed = 0;
    const EditResult r = ApplySetpointsToBuild(model_, copied, path_, &changed);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(changed, 4); // the building, its two silos and slot 4 on another screen
    for (int id : {0, 1, 2, 4}) {
        EXPECT_EQ(model_.SilageSlots[id]->TMAX(), 42) << id;
        const QVariantMap row = RowOf(id);
        EXPECT_EQ(row.value("TMIN").toInt(), -10) << id;
        EXPECT_EQ(row.value("TMAX").toInt(), 42) << id;
        EXPECT_DOUBLE_EQ(row.value("TINC").toDouble(), 0.75) << id;
        EXPECT_DOUBLE_EQ(row.value("TDEC").toDouble(), 0.5) << id;
    }
    EXPECT_EQ(model_.SilageSlots[3]->TMAX(), 35);
    EXPECT_EQ(RowOf(3).value("TMAX").toInt(), 35);
}

// Both refusals leave the model's limit and culture, and every byte of the table, as they were.
TEST_F(ObjectEditsTest, BadInputChangesNothing)
{
    const QByteArray before = testsupport::ReadFileBytes(path_);
    PlantObject& silo = *model_.SilageSlots[1];
    EXPECT_FALSE(ApplySetpoints(silo, {40, 30, 0.25, 0.0}, path_).Ok());
    ObjectProperties p = PropertiesOf(silo);
    p.Culture = QStringLiteral("Очень длинная культура");
    EXPECT_FALSE(ApplyProperties(silo, p, path_).Ok());
    EXPECT_EQ(silo.TMAX(), 35);
    EXPECT_TRUE(silo.Culture().isEmpty());
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}

// Stored values may stay out of range when saved unchanged: -40 is written back, and the
// 15-character culture survives a properties save that changes only the label. The same length as
// a new culture is refused, the limit being 13.
TEST_F(ObjectEditsTest, StoredValuesBeyondTheListsAreSavedUnchanged)
{
    // An object stored with a limit below the colour legend and a culture longer than a
    // list entry (the table's column holds 15 characters).
    PlantObject& silo = *model_.SilageSlots[2];
    const QString culture = QStringLiteral("Пшеница озимая2"); // 15
    silo.SetLimits(-40, 30, 0.25, 0.0);
    silo.SetGroupCulture(culture);

    EditResult r = ApplySetpoints(silo, SetpointsOf(silo), path_);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(RowOf(2).value("TMIN").toInt(), -40);

    ObjectProperties p = PropertiesOf(silo);
    p.LabelText = QStringLiteral("Семенной");
    r = ApplyProperties(silo, p, path_);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(RowOf(2).value("CULTURE").toString(), culture);
    EXPECT_EQ(RowOf(2).value("LABEL").toString(), QStringLiteral("Семенной"));

    // A new culture of that length is still refused.
    p.Culture = QStringLiteral("Пшеница яровая2");
    EXPECT_FALSE(ApplyProperties(silo, p, path_).Ok());
    EXPECT_EQ(silo.Culture(), culture);
}

// The other table lacks rows 0 and 2 of silo 1's group, so the edit fails. That file does not
// change, and no limit in the model changes either, not even for the row that exists.
TEST_F(ObjectEditsTest, AMissingRowLeavesTableAndModelAsTheyWere)
{
    // The plant editor removed the building's row meanwhile.
    std::vector<SilageRow> rows;
    SilageRow silo;
    silo.ID = 1;
    silo.NO = QStringLiteral("101");
    rows.push_back(silo);
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("other")));
    const QString path = WriteSilages(dir_.filePath("other"), rows);
    const QByteArray before = testsupport::ReadFileBytes(path);
    PlantObject& target = *model_.SilageSlots[1];
    const EditResult r = ApplySetpoints(target, {0, 20, 0.25, 0.0}, path);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    for (int id : {0, 1, 2})
        EXPECT_EQ(model_.SilageSlots[id]->TMAX(), 35) << id;
}

// The culture is valid yet is not applied either: silo 1, its building, the table bytes and the
// folder's single file all stay as before.
TEST_F(ObjectEditsTest, AFailedWriteIsReportedAndUndone)
{
    // A label longer than the table's field: the write fails, nothing is half-written.
    const QByteArray before = testsupport::ReadFileBytes(path_);
    ObjectProperties p = PropertiesOf(*model_.SilageSlots[1]);
    p.Culture = QStringLiteral("Рожь");
    p.LabelText = QStringLiteral("Метка длиннее двадцати символов поля");
    const EditResult r = ApplyProperties(*model_.SilageSlots[1], p, path_);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(model_.SilageSlots[1]->Culture().isEmpty());
    EXPECT_TRUE(model_.SilageSlots[0]->Culture().isEmpty()); // the group too
    EXPECT_TRUE(model_.SilageSlots[1]->LabelText().isEmpty());
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1) << "no copy left behind";
}

// The culture is stored without its surrounding spaces in both model and row, and class, label and
// capacity reach the row as given.
TEST_F(ObjectEditsTest, PropertiesGoToTheGroupAndTheObject)
{
    PlantObject& silo = *model_.SilageSlots[2];
    ObjectProperties p = PropertiesOf(silo);
    p.Culture = QStringLiteral("  Пшеница  ");
    p.GrainClass = QStringLiteral("3");
    p.LabelText = QStringLiteral("Семенной");
    p.Capacity = 1500;
    ASSERT_TRUE(ApplyProperties(silo, p, path_).Ok());
    EXPECT_EQ(silo.Culture(), QStringLiteral("Пшеница"));
    const QVariantMap row = RowOf(2);
    EXPECT_EQ(row.value("CULTURE").toString(), QStringLiteral("Пшеница"));
    EXPECT_EQ(row.value("CLASS").toString(), QStringLiteral("3"));
    EXPECT_EQ(row.value("LABEL").toString(), QStringLiteral("Семенной"));
    EXPECT_EQ(row.value("CAPACITY").toInt(), 1500);
}

// A new list holds DefaultCultures. Add trims the name and refuses a blank one or one already
// present, and Remove drops a name. The saved file is code page 1251 with CRLF line ends, and
// loading it gives the same items in the same order.
TEST(CultureListTest, RoundTripInCodePage1251)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kCulturesFileName);
    CultureList list;
    EXPECT_EQ(list.Items(), CultureList::DefaultCultures());
    EXPECT_TRUE(list.Add(QStringLiteral("  Ёжевика  ")));
    EXPECT_FALSE(list.Add(QStringLiteral("Рожь"))); // already there
    EXPECT_FALSE(list.Add(QStringLiteral("   ")));
    EXPECT_TRUE(list.Remove(QStringLiteral("Рожь")));
    ASSERT_TRUE(list.Save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xc3\xee\xf0\xee\xf5\r\n")) << "Горох in code page 1251";
    EXPECT_FALSE(bytes.contains("\xd0\xe6\xe0\xf1\xfc")) << "Рожь is gone";

    CultureList read;
    ASSERT_TRUE(read.Load(path));
    EXPECT_EQ(read.Items(), list.Items());
    EXPECT_TRUE(read.Items().contains(QStringLiteral("Ёжевика")));
    EXPECT_FALSE(read.Items().contains(QStringLiteral("Рожь")));
    // Sorted as a Russian reader expects: Ё beside Е, before Ж.
    EXPECT_LT(read.IndexOf(QStringLiteral("Гречка")), read.IndexOf(QStringLiteral("Ёжевика")));
    EXPECT_LT(read.IndexOf(QStringLiteral("Ёжевика")), read.IndexOf(QStringLiteral("Кукуруза")));
}

// The empty line is skipped and the repeated name is kept once.
TEST(CultureListTest, RepeatedNamesAreReadOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kCulturesFileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xd0\xee\xe6\xfc\r\n\xd1\xee\xff\r\n\r\n\xd0\xee\xe6\xfc\r\n"); // Рожь Соя Рожь
    file.close();
    CultureList list;
    ASSERT_TRUE(list.Load(path));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("Рожь"), QStringLiteral("Соя")}));
}

TEST(CultureListTest, AFileBeyondTheBoundIsRefusedWithAMessage)
{
    // Many thousands of lines: no culture list is that long. The list stays the default
    // one and the reason is given.
    QTemporaryDir dir;
    const QString path = dir.filePath(kCulturesFileName);
    QByteArray bytes;
    // Lines are added until the size exceeds kMaxFileSize, so the file is over the bound by at
    // least one byte.
    for (int i = 0; bytes.size() <= CultureList::kMaxFileSize; ++i)
        bytes += "C" + QByteArray::number(i) + "\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    CultureList list;
    QString error;
    EXPECT_FALSE(list.Load(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("слишком велик"))) << error.toStdString();
    EXPECT_EQ(list.Items(), CultureList::DefaultCultures());

    // Just below the bound it is read whole.
    bytes.truncate(bytes.lastIndexOf("C", CultureList::kMaxFileSize - 1));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(list.Load(path, &error));
    EXPECT_EQ(list.Items().size(), bytes.count('\n'));
}

TEST(CultureListTest, APipeInTheListsPlaceIsRefusedAsUnreadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kCulturesFileName);
    // Opening a FIFO for reading blocks until a writer appears. Load must still return within
    // ReturnsWithin's limit, fail, give the unreadable message and keep the defaults.
    ASSERT_TRUE(testsupport::MakeNamedPipe(path));
    CultureList list;
    QString error;
    bool loaded = true;
    EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { loaded = list.Load(path, &error); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, QStringLiteral("Не удалось прочитать список культур из файла Cultures.dat."));
    EXPECT_EQ(list.Items(), CultureList::DefaultCultures());
}

TEST(CultureListTest, AMissingFileKeepsTheDefaultList)
{
    QTemporaryDir dir;
    CultureList list;
    QString error;
    EXPECT_FALSE(list.Load(dir.filePath("none.dat"), &error));
    EXPECT_TRUE(error.isEmpty()) << "no message for a missing list";
    EXPECT_EQ(list.Items(), CultureList::DefaultCultures());
}

} // namespace
