// Rewriting a base with a changed field list.

#include "RBTestSupport.h"

#include "components/scada/RBLeftovers.h"
#include "platform/LittleEndian.h"
#include "support/NamedPipe.h"

#include <QDir>
#include <QFileInfo>

namespace scada::test {
namespace {

class RBRestructureTest : public RBTest
{
};

TEST_F(RBRestructureTest, KeepsValuesByNameConvertsTypesAndKeepsTheBackup)
{
    TRBTable t;
    // A bare name. The base is r.rbf and its backup r.~rb.
    t.SetFileName(path(QStringLiteral("r")));
    t.RBFieldDefs().AddField(QStringLiteral("Temp"), rfDouble);
    t.RBFieldDefs().AddField(QStringLiteral("Level"), rfInteger);
    t.RBFieldDefs().AddField(QStringLiteral("Note"), rfString, 8);
    ASSERT_TRUE(t.CreateTable(3, 0));
    t.Open();
    std::vector<double> times;
    // Four posts into three slots: the fourth overwrites slot 0, which held the first record, so
    // the ring keeps records 2, 3 and 4.
    for (int i = 1; i <= 4; ++i) { // wraps once
        // The clock moves by 1/24 before each post, so the kept records carry distinct times to
        // compare after the rewrite.
        clock.set(clock.now() + 1.0 / 24);
        t.Edit();
        t.SetFloatValue(0, i + 0.25);
        t.SetIntegerValue(1, i * 10);
        t.SetStringValue(2, QStringLiteral("n%1").arg(i));
        t.Post();
        times.push_back(t.GetRecordTime());
    }
    // The exact bytes before the rewrite, to compare with the backup.
    const QByteArray old = bytesOf(path(QStringLiteral("r.rbf")));
    t.Close();

    // Level becomes a double, Temp a text; Note goes; Extra is new.
    t.RBFieldDefs().Clear();
    // New names match old ones regardless of letter case. "level" takes Level's values and "TEMP"
    // takes Temp's. Note has no match and is dropped; Extra has none and starts empty.
    t.RBFieldDefs().AddField(QStringLiteral("level"), rfDouble);
    t.RBFieldDefs().AddField(QStringLiteral("Extra"), rfSmallInt);
    t.RBFieldDefs().AddField(QStringLiteral("TEMP"), rfString, 10);
    // Restructure leaves the table closed and the old bytes, unchanged, in r.~rb.
    t.Restructure();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(bytesOf(path(QStringLiteral("r.~rb"))), old);

    t.Open();
    // The rewrite keeps the three records and the capacity of 3.
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.GetMaxRecordCount(), 3);
    std::vector<QString> rows;
    // k starts at 2 because the first record was overwritten. For k = 2: level 20.0, TEMP "2.25",
    // and the time of the second post at times[1].
    int k = 2;
    for (t.First(); !t.Eof(); t.Next(), ++k) {
        EXPECT_DOUBLE_EQ(t.GetFloatValue(0), k * 10.0);
        EXPECT_EQ(t.GetIntegerValue(1), 0);
        // The double becomes the text QString::number gives it, which fits the 10-character field.
        EXPECT_EQ(t.GetStringValue(2), QString::number(k + 0.25));
        EXPECT_DOUBLE_EQ(t.GetRecordTime(), times[size_t(k - 1)]);
        EXPECT_TRUE(t.FieldIsNull(1)); // the new field had no value
    }
    // After the wrap the newest record, the fourth, sat in slot 0. It is still there after the
    // rewrite, so NewestOffset equals the data start.
    EXPECT_EQ(t.Header().NewestOffset, uint32_t(t.DataStart())); // newest stays in slot 0
}

TEST_F(RBRestructureTest, CompleteFlagSurvivesWhenEveryFieldIsKept)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("flag"), 2);
    t.Open();
    appendTwoField(t, 0.0, 0);
    t.Close();
    t.RBFieldDefs().AddField(QStringLiteral("Extra"), rfByte);
    // Field 2 is Extra. Both changes are discarded by the Clear that follows.
    t.RBFieldDefs().SetFieldType(2, rfByte);
    // Drop the new field again: same names, reordered.
    t.RBFieldDefs().Clear();
    // The same two names as the base, in reverse order.
    t.RBFieldDefs().AddField(QStringLiteral("Count"), rfInteger);
    t.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
    t.Restructure();
    t.Open();
    t.First();
    // The zero posted earlier reads as a value, not null, after the reorder.
    EXPECT_FALSE(t.FieldIsNull(0)); // a genuine zero, still marked complete
    EXPECT_FALSE(t.FieldIsNull(1));
}

TEST_F(RBRestructureTest, EmptyBaseGetsNewestOffsetZero)
{
    TRBTable t;
    // The base is never opened, so it has no records.
    createTwoFieldBase(t, QStringLiteral("empty"), 4);
    t.RBFieldDefs().AddField(QStringLiteral("More"), rfWord);
    t.Restructure();
    const QByteArray bytes = bytesOf(path(QStringLiteral("empty.rbf")));
    // The size is a 48-byte header, three 32-byte descriptors and four 20-byte slots: 48 + 96 + 80
    // = 224.
    ASSERT_EQ(bytes.size(), 48 + 3 * 32 + 4 * 20);
    // The newest offset at byte 44 is 0 for a base without records, not the data start.
    EXPECT_EQ(platform::ReadLE<uint32_t>(reinterpret_cast<const uint8_t*>(bytes.constData()) + 44),
              0u);
}

TEST_F(RBRestructureTest, DamagedBaseIsLeftInPlace)
{
    const QString file = path(QStringLiteral("dmg.rbf"));
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("dmg"), 2);
    QByteArray bytes = bytesOf(file);
    // Sets the low byte of the little-endian capacity at 20 to 9. Nine slots need more bytes than
    // the file holds.
    bytes[20] = 9; // capacity beyond the file
    testsupport::WriteFileBytes(file, bytes);
    // Restructure checks the header first and raises the not-a-base message.
    EXPECT_EQ(errorText([&] { t.Restructure(); }),
              QStringLiteral("Файл \"") + file +
                  QStringLiteral("\" не является файлом базы отчёта"));
    // The damaged file is left untouched, and no backup is made.
    EXPECT_EQ(bytesOf(file), bytes);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dmg.~rb"))));
}

TEST_F(RBRestructureTest, EachRestructuringKeepsItsOwnBackup)
{
    TRBTable t;
    // The base has no records and is never opened; each pass adds one field and restructures.
    createTwoFieldBase(t, QStringLiteral("twice"), 2);
    QList<QByteArray> before;
    for (const QString& extra :
         {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}) {
        // A snapshot of the file before each restructure.
        before << bytesOf(path(QStringLiteral("twice.rbf")));
        t.RBFieldDefs().AddField(extra, rfByte);
        t.Restructure();
    }
    // The first backup is twice.~rb; later ones put 2 and 3 before the extension. None overwrites
    // another.
    EXPECT_EQ(bytesOf(path(QStringLiteral("twice.~rb"))), before[0]);
    EXPECT_EQ(bytesOf(path(QStringLiteral("twice.2.~rb"))), before[1]);
    EXPECT_EQ(bytesOf(path(QStringLiteral("twice.3.~rb"))), before[2]);
}

// A rewrite to the very fields the file has would give the same base again: nothing is
// written and no copy is kept. Any change of a field, the letters of its name included,
// is a rewrite with its copy.
TEST_F(RBRestructureTest, TheFieldsTheFileAlreadyHasWriteNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(TRBFieldDefs&)> fields;
        bool rewritten;
    } cases[] = {
        {"the same fields",
         [](TRBFieldDefs& d) {
             d.AddField(QStringLiteral("Value"), rfDouble);
             d.AddField(QStringLiteral("Count"), rfInteger);
         },
         false},
        {"a name in other letters",
         [](TRBFieldDefs& d) {
             d.AddField(QStringLiteral("VALUE"), rfDouble);
             d.AddField(QStringLiteral("Count"), rfInteger);
         },
         true},
        {"another type",
         [](TRBFieldDefs& d) {
             d.AddField(QStringLiteral("Value"), rfDouble);
             d.AddField(QStringLiteral("Count"), rfSmallInt);
         },
         true},
        {"the same fields and one more",
         [](TRBFieldDefs& d) {
             d.AddField(QStringLiteral("Value"), rfDouble);
             d.AddField(QStringLiteral("Count"), rfInteger);
             d.AddField(QStringLiteral("More"), rfByte);
         },
         true},
    };
    // n numbers the files same1 to same4, one per case.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("same%1").arg(++n);
        TRBTable t;
        createTwoFieldBase(t, name, 3);
        t.Open();
        appendTwoField(t, 1.5, 2);
        t.Close();
        const QByteArray old = bytesOf(path(name + QStringLiteral(".rbf")));
        clock.set(clock.now() + 1); // a rewrite would stamp another time
        t.RBFieldDefs().Clear();
        c.fields(t.RBFieldDefs());
        t.Restructure();
        // Because the clock moved, changed bytes show that a rewrite happened.
        EXPECT_EQ(bytesOf(path(name + QStringLiteral(".rbf"))) != old, c.rewritten);
        // A backup exists exactly when the file was rewritten.
        EXPECT_EQ(QFileInfo::exists(path(name + QStringLiteral(".~rb"))), c.rewritten);
        t.Open();
        // The one record survives in every case.
        EXPECT_EQ(t.RecordCount(), 1);
        // The field list read back must equal a freshly built one, including the new letters of
        // VALUE.
        EXPECT_EQ(t.RBFieldDefs().Image(), [&] {
            TRBFieldDefs wanted;
            c.fields(wanted);
            return wanted.Image();
        }());
        t.Close();
    }
}

TEST_F(RBRestructureTest, AFieldListBeyondTheRecordBoundIsRefusedAndTheFileKept)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("grow"), 2);
    const QByteArray old = bytesOf(path(QStringLiteral("grow.rbf")));
    // Seventeen 65535-byte strings are 1,114,095 bytes, above 1 MB before the two old fields are
    // counted.
    for (int i = 0; i < 17; ++i)
        t.RBFieldDefs().AddField(QStringLiteral("T%1").arg(i), rfString, 65535);
    // The refusal's message ends in " байт".
    EXPECT_TRUE(errorText([&] { t.Restructure(); }).endsWith(QStringLiteral(" байт")));
    // The file is kept as it was, and no backup is made.
    EXPECT_EQ(bytesOf(path(QStringLiteral("grow.rbf"))), old);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("grow.~rb"))));
}

TEST_F(RBRestructureTest, ANamedPipeInTheBasesPlaceIsRefusedAtOnce)
{
    const QString file = path(QStringLiteral("pipe.rbf"));
    // A FIFO stands at the base's path.
    ASSERT_TRUE(testsupport::MakeNamedPipe(file));
    TRBTable t;
    t.SetFileName(file);
    t.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
    QString error;
    // The call must return on its own. Opening a FIFO normally waits for its other end, so the
    // refusal has to come before any such open.
    EXPECT_TRUE(
        testsupport::ReturnsWithin(file, [&] { error = errorText([&] { t.Restructure(); }); }));
    EXPECT_FALSE(error.isEmpty());
    // No backup is made for the pipe.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pipe.~rb"))));
}

// A restructure killed at its rename leaves its complete new file under the temporary
// name it writes, and its backup already made. The next start removes that file and no
// other, and the restructure done again keeps no second copy of the same rows.
TEST_F(RBRestructureTest, ARestructureKilledAtItsRenameLeavesNothingBehindTheNextOne)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("Tmax"), 3);
    t.Open();
    // Four appends into three slots leave i = 1, 2, 3, with values 1.5, 2.5 and 3.5.
    for (int i = 0; i < 4; ++i)
        appendTwoField(t, i + 0.5, i);
    t.Close();
    const QString base = path(QStringLiteral("Tmax.rbf"));
    const QByteArray old = bytesOf(base);

    // What the killed restructure wrote: the same restructure done on a copy elsewhere.
    QTemporaryDir other;
    // The copy lives in another directory, so its restructure and backup touch nothing here.
    const QString copy = QDir(other.path()).filePath(QStringLiteral("Tmax.rbf"));
    testsupport::WriteFileBytes(copy, old);
    TRBTable elsewhere;
    elsewhere.SetFileName(copy);
    elsewhere.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
    elsewhere.RBFieldDefs().AddField(QStringLiteral("Count"), rfInteger);
    elsewhere.RBFieldDefs().AddField(QStringLiteral("Extra"), rfByte);
    elsewhere.Restructure();
    const QByteArray restructured = bytesOf(copy);
    // The complete new file under the base name plus a suffix, as the killed rename leaves it.
    testsupport::WriteFileBytes(path(QStringLiteral("Tmax.rbf.k3Z9qA")), restructured);
    // The backup the killed restructure had already made.
    testsupport::WriteFileBytes(path(QStringLiteral("Tmax.~rb")), old);
    // A partial backup under a temporary name: the first 100 bytes.
    testsupport::WriteFileBytes(path(QStringLiteral("Tmax.~rb.Qw12Er")), old.left(100));
    testsupport::WriteFileBytes(path(QStringLiteral("Tmax.rbf.Empty0")), QByteArray());
    // Names it does not make, or files it did not write: kept.
    const QStringList others = {QStringLiteral("Tmax.rbf.old"), QStringLiteral("Tmax.rbf.notes1"),
                                QStringLiteral("Tmax.rbf.k3Z9qA7"),
                                QStringLiteral("TLmax.rbf.k3Z9qA"),
                                QStringLiteral("Tmax.2.rbf.k3Z9qA")};
    // The kept names: a three-letter suffix, a six-character suffix holding other text, a
    // seven-character suffix, another base name, and a numbered base name.
    for (const QString& name : others)
        testsupport::WriteFileBytes(path(name), name == QStringLiteral("Tmax.rbf.notes1")
                                                    ? QByteArray("my notes")
                                                    : restructured);

    // The function returns the names it removed; they are joined into the failure message.
    const QStringList removed = RemoveRewriteLeftovers(base);
    // Exactly the three leftovers are removed.
    EXPECT_EQ(removed.size(), 3) << removed.join(u' ').toStdString();
    for (const char* name : {"Tmax.rbf.k3Z9qA", "Tmax.~rb.Qw12Er", "Tmax.rbf.Empty0"})
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromLatin1(name)))) << name;
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();

    // Done again at that start: the same result, the one backup of the old rows.
    t.RBFieldDefs().Clear();
    t.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
    t.RBFieldDefs().AddField(QStringLiteral("Count"), rfInteger);
    t.RBFieldDefs().AddField(QStringLiteral("Extra"), rfByte);
    t.Restructure();
    // The existing backup already holds the old rows and stays the only one, so Tmax.2.~rb is not
    // made.
    EXPECT_EQ(bytesOf(path(QStringLiteral("Tmax.~rb"))), old);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Tmax.2.~rb"))));
    t.Open();
    // All three rows the base held survive.
    EXPECT_EQ(t.RecordCount(), 3); // every row the base held
    t.Last();
    // The last row is i = 3, with value 3.5.
    EXPECT_DOUBLE_EQ(t.GetFloatValue(0), 3.5);
}

} // namespace
} // namespace scada::test
