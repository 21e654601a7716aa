// Creating, editing in place and appending, checked byte by byte and read back by dbfread.
#include "DbfTestSupport.h"
#include "platform/DbfTable.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::DbfError;
using platform::DbfField;
using platform::DbfTable;

namespace {

// Reads a little-endian 16-bit value at byte `at`, low byte first and high byte shifted by 8; for
// example, bytes 0x81 0x00 give 129, the header length checked below.
quint16 u16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// Builds a little-endian 32-bit value from two 16-bit halves, with the half at the lower address
// as the low part. The record count at offset 4 is read this way.
quint32 u32(const QByteArray& b, int at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// These five fields make a 35-byte record: 1 deletion flag byte + 12 + 5 + 8 + 1 + 8. The offset
// arithmetic in several tests below relies on that length.
const QList<DbfField> kStockFields = {
    {"NAME", 'C', 12, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2},
    {"OK", 'L', 1, 0},    {"DAY", 'D', 8, 0},
};

class DbfWrite : public ::testing::Test
{
protected:
    // Every test writes into this temporary folder, so if it cannot be created the test stops
    // before any table is made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Creates a table with kStockFields under `name` and appends three rows: a full row, a row
    // with only the name and logical set, and a row with negatives, leading blanks and a missing
    // logical.
    QString stockTable(const QString& name = QStringLiteral("STOCK.DBF"))
    {
        // The path that Create returns is used rather than the asked name, because Create may
        // reuse an existing file whose name differs only in case.
        const QString path = DbfTable::Create(dir.filePath(name), kStockFields);
        DbfTable t = DbfTable::Open(path);
        t.append({QStringLiteral("Пшеница 3 кл"), 120, 12.5, true, QDate(2024, 1, 31)});
        t.append({QStringLiteral("Рожь"), QVariant(), QVariant(), false, QVariant()});
        t.append({QStringLiteral("  Ячмень"), -7, -0.25, QVariant(), QDate(1999, 12, 31)});
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(DbfWrite, CreateLaysOutHeaderAndDescriptors)
{
    const QString path =
        DbfTable::Create(dir.filePath("REPORT.DBF"),
                         {{"NO_L", 'C', 6, 0}, {"CULTURE_L", 'C', 15, 0}, {"LEVEL1_L", 'C', 3, 0}});
    EXPECT_EQ(path, dir.filePath("REPORT.DBF"));
    const QByteArray b = testsupport::ReadFileBytes(path);
    // The header is 32 bytes + 3 descriptors of 32 bytes + the 0x0D terminator = 129 bytes. With
    // no records, Create writes no 0x1A end marker.
    ASSERT_EQ(b.size(), 129); // no records, no end marker
    const QDate today = QDate::currentDate();
    EXPECT_EQ(quint8(b[0]), 0x03);
    // Byte 1 holds years since 1900, and bytes 2 and 3 hold the month and day of the last update,
    // which here is the day of creation.
    EXPECT_EQ(QDate(1900 + quint8(b[1]), b[2], b[3]), today);
    EXPECT_EQ(u32(b, 4), 0u);
    EXPECT_EQ(u16(b, 8), 129);
    // The record length is 25 = 1 flag byte + 6 + 15 + 3.
    EXPECT_EQ(u16(b, 10), 25);
    EXPECT_EQ(b.mid(12, 20), QByteArray(20, '\0'));
    EXPECT_EQ(b.mid(32, 11), QByteArray("NO_L\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(b.mid(64, 11), QByteArray("CULTURE_L\0\0", 11));
    // A displacement is the field's offset inside the record, starting at 1 after the flag byte:
    // 1, then 1+6=7, then 7+15=22.
    const int displacements[] = {1, 7, 22};
    const int lengths[] = {6, 15, 3};
    for (int i = 0; i < 3; ++i) {
        // Descriptor i starts at 32 + 32*i. Its type is at +11, its 32-bit displacement at +12 and
        // its length at +16; the last 15 bytes, decimals included, must stay zero.
        const int at = 32 + 32 * i;
        EXPECT_EQ(b[at + 11], 'C');
        EXPECT_EQ(u32(b, at + 12), quint32(displacements[i]));
        EXPECT_EQ(quint8(b[at + 16]), lengths[i]);
        EXPECT_EQ(b.mid(at + 17, 15), QByteArray(15, '\0'));
    }
    EXPECT_EQ(b[128], '\x0D');

    const QJsonObject seen = dbftest::readWithDbfread(path);
    EXPECT_EQ(seen.value(u"records").toArray().size(), 0);
    EXPECT_EQ(seen.value(u"fields").toArray()[1].toArray(), QJsonArray({"CULTURE_L", "C", 15, 0}));
}

TEST_F(DbfWrite, CreateFixesLogicalAndDateLengths)
{
    // Create normalizes the lengths it is given: the logical field becomes length 1 with 0
    // decimals and the date field becomes length 8, while the numeric field keeps its 2 decimals.
    const QString path = DbfTable::Create(
        dir.filePath("F.DBF"), {{"OK", 'L', 5, 2}, {"DAY", 'D', 0, 0}, {"N", 'N', 4, 2}});
    const DbfTable t = DbfTable::Open(path);
    EXPECT_EQ(t.fields()[0].length, 1);
    EXPECT_EQ(t.fields()[0].decimals, 0);
    EXPECT_EQ(t.fields()[1].length, 8);
    EXPECT_EQ(t.fields()[2].decimals, 2);
}

TEST_F(DbfWrite, CreateRejectsBadFieldsAndWritesNothing)
{
    struct Case
    {
        const char* why;
        QList<DbfField> fields;
    };
    // Each case must throw DbfError before writing anything, so BAD.DBF must never exist
    // afterwards. The duplicate case shows that names clash ignoring case (ID and id).
    const QList<Case> cases = {
        {"no fields", {}},
        {"name of 11 characters", {{"ABCDEFGHIJK", 'C', 5, 0}}},
        {"empty name", {{"", 'C', 5, 0}}},
        {"blank in name", {{"A B", 'C', 5, 0}}},
        {"Cyrillic name", {{QStringLiteral("ИМЯ"), 'C', 5, 0}}},
        {"same name twice", {{"ID", 'N', 4, 0}, {"id", 'C', 4, 0}}},
        {"text of length 0", {{"A", 'C', 0, 0}}},
        {"text of length 255", {{"A", 'C', 255, 0}}},
        {"number of length 21", {{"A", 'N', 21, 0}}},
        {"decimals without room for the point", {{"A", 'N', 4, 3}}},
        {"negative decimals", {{"A", 'N', 4, -1}}},
        {"memo type", {{"A", 'M', 10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(DbfTable::Create(dir.filePath("BAD.DBF"), c.fields), DbfError);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("BAD.DBF")));
    }
}

TEST_F(DbfWrite, CreateReplacesAFileWhoseNameDiffersOnlyInCase)
{
    // Create must reuse the existing lower-case file: it returns that name, the folder ends up
    // holding that one file only, and the file reopens as a table.
    testsupport::WriteFileBytes(dir.filePath("report.dbf"), "old");
    const QString path = DbfTable::Create(dir.filePath("REPORT.DBF"), {{"A", 'C', 2, 0}});
    EXPECT_EQ(path, dir.filePath("report.dbf"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.dbf"});
    EXPECT_EQ(DbfTable::Open(path).fieldCount(), 1);
}

TEST_F(DbfWrite, AppendedRowsReadBackTheSameHereAndInDbfread)
{
    const QString path = stockTable();
    const QByteArray b = testsupport::ReadFileBytes(path);
    // The header is 32 + 5*32 + 1 = 193 bytes and a record is 35 bytes, so three records plus the
    // end marker give 193 + 105 + 1 = 299 bytes.
    const int header = 32 + 5 * 32 + 1, record = 1 + 12 + 5 + 8 + 1 + 8;
    EXPECT_EQ(u32(b, 4), 3u);
    ASSERT_EQ(b.size(), header + 3 * record + 1);
    EXPECT_EQ(b.back(), '\x1A');
    // The record holds a blank deletion flag, the Windows-1251 name filling all 12 bytes, QTY
    // right-aligned, PRICE with two decimals, T for true and the date as YYYYMMDD.
    EXPECT_EQ(b.mid(header, record),
              ' ' + dbftest::cp1251(QStringLiteral("Пшеница 3 кл")) + "  120   12.50T20240131");
    // Offset 13 in the third record skips the flag and NAME. The 14 bytes are QTY and PRICE
    // right-aligned with their minus signs, then a blank OK for the missing logical.
    EXPECT_EQ(b.mid(header + 2 * record + 13, 14), QByteArray("   -7   -0.25 "));

    const DbfTable t = DbfTable::Open(path);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, "NAME").toString(), QStringLiteral("Пшеница 3 кл"));
    EXPECT_EQ(t.value(2, "NAME").toString(), QStringLiteral("  Ячмень"));
    // A field written blank reads back as a null QVariant.
    EXPECT_TRUE(t.value(1, "QTY").isNull());
    EXPECT_DOUBLE_EQ(t.doubleValue(2, "PRICE"), -0.25);
    dbftest::expectSameAsDbfread(t, dbftest::readWithDbfread(path));
}

TEST_F(DbfWrite, AppendStampsTodayAndKeepsTheEndMarker)
{
    const QString path = stockTable();
    QByteArray b = testsupport::ReadFileBytes(path);
    // Back-dates the last-update stamp so the append must visibly change it; year byte 90 means
    // 1900+90.
    b[1] = 90; // 1990-01-01
    b[2] = 1;
    b[3] = 1;
    testsupport::WriteFileBytes(path, b);

    DbfTable t = DbfTable::Open(path);
    EXPECT_EQ(t.lastUpdate(), QDate(1990, 1, 1));
    // append returns the new row's index, which is 3 after the three stock rows. The values left
    // out are written blank.
    EXPECT_EQ(t.append({QStringLiteral("Овёс")}), 3);
    EXPECT_EQ(t.lastUpdate(), QDate::currentDate());
    EXPECT_EQ(t.value(3, 0).toString(), QStringLiteral("Овёс"));

    const QByteArray after = testsupport::ReadFileBytes(path);
    // The file grows by exactly one 35-byte record: the new record takes the old end marker's
    // place, and a new marker follows it.
    EXPECT_EQ(after.size(), b.size() + 35);
    EXPECT_EQ(after.back(), '\x1A');
    EXPECT_EQ(u32(after, 4), 4u);
    // Bytes 12 to 191 hold the reserved header area and all the descriptors. An append may change
    // only the date and the record count in bytes 1 to 7.
    EXPECT_EQ(after.mid(12, 180), b.mid(12, 180)); // the rest of the header as it was
    const QJsonObject seen = dbftest::readWithDbfread(path);
    EXPECT_EQ(seen.value(u"date").toString(), QDate::currentDate().toString(u"yyyyMMdd"));
    dbftest::expectSameAsDbfread(DbfTable::Open(path), seen);
}

TEST_F(DbfWrite, AppendRejectsTooManyValuesOrOneThatDoesNotFit)
{
    const QString path = stockTable();
    const QByteArray before = testsupport::ReadFileBytes(path);
    DbfTable t = DbfTable::Open(path);
    // Six values for five fields is refused, and so is 123456, which needs six digits in the
    // five-byte QTY. After both refusals the row count and every byte of the file are unchanged.
    EXPECT_THROW(t.append({"a", 1, 2, true, QDate(2024, 1, 1), "extra"}), DbfError);
    EXPECT_THROW(t.append({"a", 123456}), DbfError);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

// Each value is formatted into its field exactly, or refused with the file untouched.
TEST_F(DbfWrite, SetValueFormatsOrRefuses)
{
    struct Case
    {
        DbfField field;
        QVariant value;
        const char* stored; // nullptr: refused
    };
    // Numbers are right-aligned and rounded to the field's decimals (2.6 becomes 3, 99999.994
    // becomes 99999.99), and a value that rounds past the width is refused. Text is left-aligned
    // in Windows-1251, with trailing blanks cut to fit. Null and empty values become blanks.
    const QList<Case> cases = {
        {{"V", 'N', 5, 0}, 42, "   42"},
        {{"V", 'N', 5, 0}, -7, "   -7"},
        {{"V", 'N', 5, 0}, 2.6, "    3"},
        {{"V", 'N', 5, 0}, QStringLiteral(" 17 "), "   17"},
        {{"V", 'N', 5, 0}, QVariant(), "     "},
        {{"V", 'N', 5, 0}, QString(), "     "},
        {{"V", 'N', 5, 0}, 12345, "12345"},
        {{"V", 'N', 5, 0}, 123456, nullptr},
        {{"V", 'N', 5, 0}, QStringLiteral("abc"), nullptr},
        {{"V", 'N', 5, 0}, std::numeric_limits<double>::infinity(), nullptr},
        {{"V", 'N', 8, 2}, 3.14159, "    3.14"},
        {{"V", 'N', 8, 2}, -0.001, "    0.00"},
        {{"V", 'N', 8, 2}, 99999.994, "99999.99"},
        {{"V", 'N', 8, 2}, 99999.996, nullptr},
        {{"V", 'N', 20, 0}, qint64(123456789012345678), "  123456789012345678"},
        {{"V", 'C', 5, 0}, QStringLiteral("abc"), "abc  "},
        {{"V", 'C', 5, 0}, QStringLiteral("ab   "), "ab   "},
        {{"V", 'C', 5, 0}, QStringLiteral("abc     "), "abc  "},
        {{"V", 'C', 5, 0}, QStringLiteral("абвгд"), "\xE0\xE1\xE2\xE3\xE4"},
        {{"V", 'C', 5, 0}, QStringLiteral("абвгде"), nullptr},
        {{"V", 'C', 5, 0}, QStringLiteral("☃"), nullptr},
        {{"V", 'C', 5, 0}, 42, "42   "},
        {{"V", 'L', 1, 0}, true, "T"},
        {{"V", 'L', 1, 0}, false, "F"},
        {{"V", 'L', 1, 0}, QStringLiteral("y"), "T"},
        {{"V", 'L', 1, 0}, QStringLiteral("x"), nullptr},
        {{"V", 'L', 1, 0}, QVariant(), " "},
        {{"V", 'D', 8, 0}, QDate(2024, 2, 29), "20240229"},
        {{"V", 'D', 8, 0}, QStringLiteral("20240101"), "20240101"},
        {{"V", 'D', 8, 0}, QStringLiteral("tomorrow"), nullptr},
        {{"V", 'D', 8, 0}, QDate(), "        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.field.type) + " " + c.value.toString().toStdString());
        // Each case recreates ONE.DBF with the field under test between two 2-byte text fields. A
        // write that overruns its field in either direction then changes PAD or END.
        const QString path = DbfTable::Create(dir.filePath("ONE.DBF"),
                                              {{"PAD", 'C', 2, 0}, c.field, {"END", 'C', 2, 0}});
        DbfTable t = DbfTable::Open(path);
        t.append({"<<", QVariant(), ">>"});
        const QByteArray before = testsupport::ReadFileBytes(path);
        // The middle field's offset is the 129-byte header (32 + 3*32 + 1) plus the deletion flag
        // and the 2-byte PAD, which gives 132.
        const int at = 32 + 3 * 32 + 1 + 1 + 2;
        if (c.stored) {
            t.setValue(0, 1, c.value);
            const QByteArray after = testsupport::ReadFileBytes(path);
            EXPECT_EQ(after.mid(at, c.field.length), QByteArray(c.stored));
            ASSERT_EQ(after.size(), before.size());
            // Every byte outside the written field must match the file as it was before.
            EXPECT_EQ(after.left(at), before.left(at));
            EXPECT_EQ(after.mid(at + c.field.length), before.mid(at + c.field.length));
            // The table in memory agrees with a fresh read.
            EXPECT_EQ(t.value(0, 1), DbfTable::Open(path).value(0, 1));
        } else {
            // On a refusal, the in-memory value must stay as it was, not just the file.
            const QVariant old = t.value(0, 1);
            EXPECT_THROW(t.setValue(0, 1, c.value), DbfError);
            EXPECT_EQ(testsupport::ReadFileBytes(path), before);
            EXPECT_EQ(t.value(0, 1), old);
        }
    }
}

// Rows count live records only: an edit of row 0 after a deleted first record lands in
// the second record, and dbfread sees it.
TEST_F(DbfWrite, EditInPlaceAddressesLiveRows)
{
    const QString path = stockTable();
    QByteArray b = testsupport::ReadFileBytes(path);
    // Byte 193 is the first record's deletion flag; setting it to '*' deletes that record and
    // leaves two live rows.
    b[193] = '*'; // delete the first record
    testsupport::WriteFileBytes(path, b);

    DbfTable t = DbfTable::Open(path);
    ASSERT_EQ(t.rowCount(), 2);
    // Field names match ignoring case, so "name" finds NAME, and live row 0 is the second record
    // on disk.
    t.setValue(0, "name", QStringLiteral("Рожь озимая"));
    t.setValue(0, "QTY", 55);
    t.setValue(1, "OK", true);
    // Row 2 is past the two live rows and ABSENT names no field, so both writes throw.
    EXPECT_THROW(t.setValue(2, 0, "x"), DbfError);
    EXPECT_THROW(t.setValue(0, "ABSENT", "x"), DbfError);

    const QByteArray after = testsupport::ReadFileBytes(path);
    ASSERT_EQ(after.size(), b.size());
    QByteArray expected = b;
    // The second and third records start 35 and 70 bytes after the header. The 17 bytes after the
    // flag are NAME (12 bytes, padded) and QTY (5 bytes).
    const int second = 193 + 35, third = 193 + 2 * 35;
    expected.replace(second + 1, 17,
                     QByteArray(dbftest::cp1251(QStringLiteral("Рожь озимая ")) + "   55"));
    // OK is the fourth field, 1 + 12 + 5 + 8 = 26 bytes into the record.
    expected[third + 1 + 12 + 5 + 8] = 'T';
    EXPECT_EQ(after, expected);

    const QJsonObject seen = dbftest::readWithDbfread(path);
    EXPECT_EQ(seen.value(u"deleted").toInt(), 1);
    dbftest::expectSameAsDbfread(DbfTable::Open(path), seen);
}

TEST_F(DbfWrite, IndexFileAndIndexFlagAreLeftAlone)
{
    const QString path = stockTable(QStringLiteral("SILAGES.DBF"));
    QByteArray b = testsupport::ReadFileBytes(path);
    // Byte 28 of the header is the flag that productionIndexFlag reads. A fake .MDX file with the
    // table's base name is given a modification time three days old.
    b[28] = 1;
    testsupport::WriteFileBytes(path, b);
    const QString mdx = dir.filePath("SILAGES.MDX");
    const QByteArray index("index pages of another program\x00\x01\x02", 33);
    testsupport::WriteFileBytes(mdx, index);
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(mdx);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    DbfTable t = DbfTable::Open(path);
    EXPECT_TRUE(t.productionIndexFlag());
    t.setValue(1, "QTY", 9);
    // After an edit and an append, byte 28, the index file's bytes and its modification time must
    // be unchanged, and no other file may appear in the folder.
    t.append({QStringLiteral("Гречиха"), 1});

    EXPECT_EQ(quint8(testsupport::ReadFileBytes(path)[28]), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(mdx), index);
    EXPECT_EQ(QFileInfo(mdx).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"SILAGES.DBF", "SILAGES.MDX"}));
}

// A table replaced on disk by one of another layout after opening is not written into.
TEST_F(DbfWrite, WritesRefuseAFileChangedUnderneath)
{
    const QString path = stockTable();
    DbfTable t = DbfTable::Open(path);
    // Replaces the file at the same path with a one-field table after t was opened. Every write
    // through t must then fail and leave the new file byte for byte.
    DbfTable::Create(path, {{"OTHER", 'C', 40, 0}});
    const QByteArray replaced = testsupport::ReadFileBytes(path);
    EXPECT_THROW(t.setValue(0, 0, "x"), DbfError);
    EXPECT_THROW(t.append({"x"}), DbfError);
    EXPECT_EQ(testsupport::ReadFileBytes(path), replaced);

    // Another writer appended since we opened: our append would overwrite its record.
    const QString second = stockTable(QStringLiteral("SECOND.DBF"));
    DbfTable mine = DbfTable::Open(second);
    // Two handles are opened on the same file. Because theirs appends first, the file no longer
    // ends where mine saw it end, so mine's append throws instead of overwriting.
    DbfTable theirs = DbfTable::Open(second);
    theirs.append({QStringLiteral("Их")});
    const QByteArray withTheirs = testsupport::ReadFileBytes(second);
    EXPECT_THROW(mine.append({QStringLiteral("Мой")}), DbfError);
    EXPECT_EQ(testsupport::ReadFileBytes(second), withTheirs);
    mine.setValue(0, 1, 5); // editing an existing record stays possible
    // Three stock rows plus theirs; mine's edit changed a field without adding a record.
    EXPECT_EQ(DbfTable::Open(second).rowCount(), 4);

    // After the file is removed the edit throws, and the write must not create a file under that
    // name again.
    EXPECT_TRUE(QFile::remove(second));
    EXPECT_THROW(mine.setValue(0, 1, 6), DbfError);
    EXPECT_FALSE(QFileInfo::exists(second)); // not created again by the write
}

} // namespace
