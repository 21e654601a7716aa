// The demo plant as its generator writes it: tables that an independent dBASE reader
// takes, suspensions the simulator reports, a device map and settings that match, and
// pictures the programs can load.

#include "platform/IniFile.h"
#include "support/Dbfread.h"
#include "support/FileBytes.h"
#include "utils/AdminPassword.h"
#include "utils/gui/Picture.h"
#include "utils/ui/PasswordInput.h"
#include "workstation/model/FriendsFile.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The generator runs once for the whole suite into one temporary folder, which every test only
// reads.
class DemoPlantTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held through a static pointer so the folder outlives each test and is removed only in
        // TearDownTestSuite.
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QProcess generator;
        generator.start(QStringLiteral(MAKE_DEMO_PLANT_PATH), {dir_->path()});
        // The generator gets up to 60 seconds; a crash fails the suite, and so does a non-zero
        // exit code, with the generator's standard error attached.
        ASSERT_TRUE(generator.waitForFinished(60000));
        ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().constData();
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // Valid only while the suite's folder exists, between SetUpTestSuite and TearDownTestSuite.
    static QString Path(const QString& name) { return dir_->filePath(name); }

    // The table's field names and rows as python3-dbfread reads them.
    static QJsonObject ReadWithDbfread(const QString& table)
    {
        // Strict cp1251 decoding makes any byte outside that code page fail the read, and
        // default=str turns values JSON cannot hold, such as dates, into text.
        const char* script =
            "import json, sys, dbfread\n"
            "t = dbfread.DBF(sys.argv[1], encoding='cp1251', char_decode_errors='strict')\n"
            "rows = [dict(r) for r in t]\n"
            "print(json.dumps({'fields': t.field_names, 'rows': rows}, default=str))\n";
        return testsupport::RunDbfread(script, Path(table)).object();
    }

    // Every suspension number the simulator reports for the configured devices.
    static QSet<int> SimulatedNumbers()
    {
        // Each device address a has 12 channels k, numbered ((a*12 + k - 12) & 0xFF) plus the
        // device's base. With addresses 1 to 4 and base 1, address 1 channel 0 gives 1 and address
        // 4 channel 11 gives 48, so the set is 1 to 48. A missing list entry reads as 0.
        platform::IniFile ini(Path(QStringLiteral("Norvell.ini")));
        const int count = ini.ReadInteger(QStringLiteral("Devices"), QStringLiteral("Count"), 0);
        const QStringList addresses =
            ini.ReadString(QStringLiteral("Devices"), QStringLiteral("No"), {}).split(u';');
        const QStringList bases =
            ini.ReadString(QStringLiteral("Devices"), QStringLiteral("BaseTSBNo"), {}).split(u';');
        QSet<int> numbers;
        for (int i = 0; i < count; ++i) {
            const int a = addresses.value(i).toInt();
            for (int k = 0; k < 12; ++k)
                numbers.insert(((a * 12 + k - 12) & 0xFF) + bases.value(i).toInt());
        }
        return numbers;
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* DemoPlantTest::dir_ = nullptr;

// Each key is read with ? as the default so a missing key cannot pass for an empty value; values
// are compared as text, the Cyrillic title included.
TEST_F(DemoPlantTest, SettingsConfigureFourControllersAndThePollPeriod)
{
    platform::IniFile ini(Path(QStringLiteral("Norvell.ini")));
    struct Key
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const Key keys[] = {
        {"Devices", "Count", "4"},           {"Devices", "No", "1;2;3;4"},
        {"Devices", "BaseTSBNo", "1;1;1;1"}, {"General", "RequPeriod", "15000"},
        {"General", "FilterCount", "3"},     {"FactoryMap", "MapScale1", "18"},
        {"FactoryMap", "SilagesForm1", "2"}, {"EventsLog", "Capacity", "500"},
        {"Reports", "TmaxInterval", "60"},   {"ReportForm", "BuildTitle2", "Силкорпус №2"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(
            ini.ReadString(QLatin1String(k.section), QLatin1String(k.key), QStringLiteral("?")),
            QString::fromUtf8(k.value))
            << k.section << "/" << k.key;
}

// The right word, scrambled, matches and the same word capitalised does not, so the check is
// case-sensitive. The file itself must hold only a pbkdf2-sha256 hash, never the plain word.
TEST_F(DemoPlantTest, AdministratorPasswordIsDemoStoredAsAHashOnly)
{
    const QString ini = Path(QStringLiteral("Norvell.ini"));
    EXPECT_EQ(utils::CheckAdminPassword(ini, utils::ScrambleText("demo")),
              utils::PasswordCheck::Match);
    EXPECT_EQ(utils::CheckAdminPassword(ini, utils::ScrambleText("Demo")),
              utils::PasswordCheck::Mismatch);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("AdminPassword=demo"));
    EXPECT_TRUE(text.contains("AdminPassword=pbkdf2-sha256$"));
}

// The field names must come in exactly this order. Among the rows, the single ambient-sensor
// object has NO Д-ОС and FRAME -1, and the others lie in buildings 1 to 3. TSBCOUNT summed over
// every row must equal the number of LAVALIER rows.
TEST_F(DemoPlantTest, TablesHaveTheirFieldsForAnIndependentReader)
{
    const QJsonObject silages = ReadWithDbfread(QStringLiteral("CommonDB/SILAGES.DBF"));
    QStringList fields;
    for (const QJsonValue& v : silages[QStringLiteral("fields")].toArray())
        fields.append(v.toString());
    EXPECT_EQ(
        fields,
        QStringList({"ID",    "NO",    "CNTNR_ID", "GROUP",    "CULTURE",  "CLASS",      "LABEL",
                     "BUILD", "FRAME", "FORM",     "CAPACITY", "TSBCOUNT", "LEVELCOUNT", "TMIN",
                     "TMAX",  "TDEC",  "TINC",     "XC",       "YC",       "SIZEL",      "SIZEW"}));
    const QJsonArray objects = silages[QStringLiteral("rows")].toArray();
    EXPECT_GE(objects.size(), 30);
    int ambient = 0, suspensions = 0;
    QSet<int> builds;
    for (const QJsonValue& v : objects) {
        const QJsonObject o = v.toObject();
        if (o[QStringLiteral("GROUP")].toString() == QStringLiteral("Датчик ТОС")) {
            ++ambient;
            EXPECT_EQ(o[QStringLiteral("NO")].toString(), QStringLiteral("Д-ОС"));
            EXPECT_EQ(o[QStringLiteral("FRAME")].toInt(), -1);
        } else {
            builds.insert(o[QStringLiteral("BUILD")].toInt());
        }
        suspensions += o[QStringLiteral("TSBCOUNT")].toInt();
    }
    EXPECT_EQ(ambient, 1);
    EXPECT_EQ(builds, QSet<int>({1, 2, 3}));

    const QJsonObject lavalier = ReadWithDbfread(QStringLiteral("CommonDB/LAVALIER.DBF"));
    const QJsonArray rows = lavalier[QStringLiteral("rows")].toArray();
    EXPECT_EQ(rows.size(), suspensions);
    const QJsonArray lavalierFields = lavalier[QStringLiteral("fields")].toArray();
    // Four leading fields come first. SENSOR1 to SENSOR20 sit at indexes 4 to 23, and twenty more
    // fields end with MT20 at index 43.
    ASSERT_EQ(lavalierFields.size(), 4 + 20 + 20);
    EXPECT_EQ(lavalierFields[3].toString(), QStringLiteral("LEVEL_OFFS"));
    EXPECT_EQ(lavalierFields[4].toString(), QStringLiteral("SENSOR1"));
    EXPECT_EQ(lavalierFields[43].toString(), QStringLiteral("MT20"));
}

// Each suspension number in LAVALIER must be one the simulator reports and none may occur twice.
// Together they must form the whole set, so the mapping is one to one.
TEST_F(DemoPlantTest, EverySuspensionIsOneTheSimulatorReportsAndEachChannelHasOne)
{
    const QSet<int> simulated = SimulatedNumbers();
    ASSERT_EQ(simulated.size(), 48);
    const QJsonArray rows =
        ReadWithDbfread(QStringLiteral("CommonDB/LAVALIER.DBF"))[QStringLiteral("rows")].toArray();
    QSet<int> numbers;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        const int no = r[QStringLiteral("NO")].toInt();
        EXPECT_TRUE(simulated.contains(no)) << no;
        EXPECT_FALSE(numbers.contains(no)) << "twice: " << no;
        numbers.insert(no);
        const int levels = r[QStringLiteral("LEVELCOUNT")].toInt();
        EXPECT_GE(levels, 1);
        EXPECT_LE(levels, 16); // the old-frame controller reads 16 sensors per channel
        // A SENSOR flag is set exactly for the first LEVELCOUNT levels: with 5 levels SENSOR1 to
        // SENSOR5 are true and SENSOR6 to SENSOR20 false.
        for (int j = 1; j <= 20; ++j)
            EXPECT_EQ(r[QStringLiteral("SENSOR%1").arg(j)].toBool(), j <= levels);
    }
    EXPECT_EQ(numbers, simulated);
}

// Loading both tables through the workstation must fill 48 suspension slots, one per simulated
// number, and find the ambient sensor's slot.
TEST_F(DemoPlantTest, WorkstationPlacesEveryObjectAndSuspension)
{
    ws::PlantModel model;
    const QList<ws::PlantObject*> objects =
        ws::LoadSilages(model, Path(QStringLiteral("CommonDB/SILAGES.DBF")));
    ws::LoadTSBs(model, Path(QStringLiteral("CommonDB/LAVALIER.DBF")));
    EXPECT_GE(objects.size(), 30);
    int placed = 0;
    for (int n = 0; n < ws::kTSBSlotCount; ++n)
        placed += model.TSBSlots[n] != nullptr;
    EXPECT_EQ(placed, 48);
    EXPECT_GE(model.AmbientSlot, 0);
}

// The report groups name objects of the plant; a trend slot may be left empty.
TEST_F(DemoPlantTest, ReportGroupsNameObjectsOfThePlant)
{
    ws::PlantModel model;
    ws::LoadSilages(model, Path(QStringLiteral("CommonDB/SILAGES.DBF")));
    const std::vector<ws::TSilageGroup> groups =
        ws::ReadFriendsFile(Path(QStringLiteral("CommonDB/Friends.dat")));
    // There are three groups. A negative slot is an empty trend slot, and exactly two exist across
    // them; every other slot must name an object loaded from SILAGES.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Description, QStringLiteral("Пшеница, силкорпус 1"));
    int empty = 0;
    for (const ws::TSilageGroup& group : groups) {
        for (int slot : group.Slots) {
            empty += slot < 0;
            if (slot >= 0) {
                EXPECT_NE(model.ObjectAt(slot), nullptr) << slot;
            }
        }
    }
    EXPECT_EQ(empty, 2);
}

TEST_F(DemoPlantTest, DeviceMapNamesTheSameSuspensionsPerChannel)
{
    const QByteArray map = testsupport::ReadFileBytes(Path(QStringLiteral("ZUK-Map.dat")));
    // 247 records of 242 bytes each make 59774 bytes; record a starts at (a - 1) * 242.
    ASSERT_EQ(map.size(), 59774);
    for (int a = 1; a <= 247; ++a) {
        const char* rec = map.constData() + (a - 1) * 242;
        // The four configured devices list 12 channels with 16-bit little-endian numbers a*12 + k
        // - 12 + 1, the simulator's formula with base 1. Every other record holds 0xFF and a
        // channel count of 0.
        if (a <= 4) {
            EXPECT_EQ(uchar(rec[0]), a);
            EXPECT_EQ(uchar(rec[1]), 12);
            for (int k = 0; k < 12; ++k)
                EXPECT_EQ(qFromLittleEndian<qint16>(rec + 2 + 2 * k), a * 12 + k - 12 + 1);
        } else {
            EXPECT_EQ(uchar(rec[0]), 0xFF) << a;
            EXPECT_EQ(uchar(rec[1]), 0) << a;
        }
    }
}

TEST_F(DemoPlantTest, PicturesAndLegendLoad)
{
    struct Picture
    {
        const char* path;
        QSize size;
    };
    const Picture pictures[] = {
        {"Images/Logo.bmp", {707, 445}},
        {"Images/Пиктограммы/CriticalIncr.bmp", {18, 18}},
        {"Images/Пиктограммы/CriticalDecr.bmp", {18, 18}},
        {"Images/Пиктограммы/ConnNorm.ico", {32, 32}},
        {"Images/Пиктограммы/ConnAlrm.ico", {32, 32}},
        {"CommonDB/Frame1.bmp", {780, 560}},
        {"CommonDB/Frame2.bmp", {780, 560}},
        {"CommonDB/Frame3.bmp", {780, 560}},
        // The synoptic view's wiring schemes: twenty levels 58 pixels apart.
        {"Images/LRSchems/TS5K.bmp", {150, 1212}},
        {"Images/LRSchems/TS05K.bmp", {150, 1212}},
        {"Images/LRSchems/SNSR1.bmp", {150, 1212}},
        {"Images/LRSchems/TS-ZH.bmp", {150, 1212}},
    };
    // Each picture goes through the programs' own loader and its size must match; a failure prints
    // the loader's error.
    for (const Picture& p : pictures) {
        QString error;
        const QImage image = utils::LoadPicture(Path(QString::fromUtf8(p.path)), &error);
        EXPECT_EQ(image.size(), p.size) << p.path << " " << error.toStdString();
    }
    // Both legend files must be the 128 bytes a colour legend encodes to.
    for (const char* name : {"ColorLegend.dat", "ColorLegend.def"})
        EXPECT_EQ(QFileInfo(Path(QLatin1String(name))).size(), 128) << name;
    QFile labels(Path(QStringLiteral("CommonDB/MapLabel.dat")));
    ASSERT_TRUE(labels.open(QIODevice::ReadOnly));
    const QByteArray bytes = labels.readAll();
    // The label file is a three-byte MLD header followed only by whole 84-byte records.
    EXPECT_TRUE(bytes.startsWith("MLD"));
    EXPECT_EQ((bytes.size() - 3) % 84, 0);
}

TEST_F(DemoPlantTest, CommittedDemoIsTheGeneratorsOutput)
{
    // Pictures are left out: their text depends on the fonts installed. The tables differ
    // only in the date of their last update (header bytes 1..3).
    const QDir committed(QStringLiteral(ZUK_SOURCE_DIR "/demo"));
    for (const char* name :
         {"ZUK-Map.dat", "ColorLegend.dat", "ColorLegend.def", "CommonDB/MapLabel.dat",
          "CommonDB/SILAGES.DBF", "CommonDB/LAVALIER.DBF", "CommonDB/Friends.dat"}) {
        QFile made(Path(QLatin1String(name)));
        QFile kept(committed.filePath(QLatin1String(name)));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
        QByteArray a = made.readAll(), b = kept.readAll();
        // Zeroing those bytes in both copies lets the rest compare byte for byte; files of 4 bytes
        // or fewer are compared unchanged.
        if (QByteArray(name).endsWith(".DBF") && a.size() > 4 && b.size() > 4) {
            a.replace(1, 3, "\0\0\0", 3);
            b.replace(1, 3, "\0\0\0", 3);
        }
        // On a difference the message names the command that regenerates the committed demo.
        EXPECT_EQ(a, b) << name << ": run make-demo-plant demo";
    }
}

} // namespace
