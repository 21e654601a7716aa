// Reading tables built byte by byte, checked against our expectations and against
// dbfread; broken files give DbfError, never a crash.
#include "DbfTestSupport.h"
#include "platform/DbfTable.h"
#include "support/FileBytes.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dbftest::RawField;
using platform::DbfError;
using platform::DbfTable;

namespace {

// One field for each of the C, N (with and without decimals), L and D types. Each record is 1 + 10
// + 5 + 8 + 1 + 8 = 33 bytes, counting the deletion flag.
const QList<RawField> kGrainFields = {
    {"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2},
    {"OK", 'L', 1, 0},    {"DAY", 'D', 8, 0},
};

// Four records, the second flagged '*' as deleted, so there are three live rows. The third has a
// blank number, price and date and a '?' logical. The fourth has an empty name, a negative
// quantity and a lowercase 'f'.
QByteArray grainTable()
{
    using dbftest::cp1251;
    using dbftest::record;
    return dbftest::buildDbf(
        kGrainFields,
        {
            record(' ', {cp1251("Пшеница"), "   12", "   12.50", "T", "20240131"}, kGrainFields),
            record('*', {cp1251("Рожь"), "    5", "    1.00", "F", "20230101"}, kGrainFields),
            record(' ', {cp1251("  Ячмень"), "     ", "        ", "?", "        "}, kGrainFields),
            record(' ', {"", "   -3", "    0.05", "f", "19991231"}, kGrainFields),
        });
}

class DbfRead : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the bytes to a file of that name in the temporary folder, replacing any earlier file,
    // and returns its path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        testsupport::WriteFileBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(DbfRead, LiveRowsSkipDeletedOnesAndValuesHaveTheirTypes)
{
    const QString path = write("GRAIN.DBF", grainTable());
    const DbfTable t = DbfTable::Open(path);

    // recordCount includes the deleted record while rowCount does not. Because record 1 is
    // deleted, row 1 is record 2.
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_FALSE(t.isTruncated());
    EXPECT_EQ(t.recordOfRow(1), 2);
    EXPECT_EQ(t.lastUpdate(), QDate(2024, 5, 6));
    ASSERT_EQ(t.fieldCount(), 5);
    EXPECT_EQ(t.fields()[2].name, "PRICE");
    EXPECT_EQ(t.fields()[2].type, 'N');
    EXPECT_EQ(t.fields()[2].length, 8);
    EXPECT_EQ(t.fields()[2].decimals, 2);

    EXPECT_EQ(t.value(0, 0), QVariant(QStringLiteral("Пшеница")));
    // N without decimals reads as qint64, N with decimals as double.
    EXPECT_EQ(t.value(0, 1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.value(0, 1).toLongLong(), 12);
    EXPECT_EQ(t.value(0, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(t.value(0, 2).toDouble(), 12.5);
    EXPECT_EQ(t.value(0, 3), QVariant(true));
    EXPECT_EQ(t.value(0, 4), QVariant(QDate(2024, 1, 31)));

    // Leading blanks of text stay; blank number, logical and date are null.
    EXPECT_EQ(t.value(1, 0), QVariant(QStringLiteral("  Ячмень")));
    for (int f = 1; f < 5; ++f)
        EXPECT_TRUE(t.value(1, f).isNull()) << f;
    // The typed getters return their defaults where the cell is null.
    EXPECT_EQ(t.intValue(1, 1, -99), -99);
    EXPECT_DOUBLE_EQ(t.doubleValue(1, 2, 7.5), 7.5);
    EXPECT_TRUE(t.boolValue(1, 3, true));

    // An empty text field gives an empty string.
    EXPECT_EQ(t.value(2, 0), QVariant(QString()));
    EXPECT_EQ(t.intValue(2, 1), -3);
    // A lowercase f reads as false.
    EXPECT_EQ(t.value(2, 3), QVariant(false));

    // Out of range reads are null, not a crash.
    EXPECT_TRUE(t.value(3, 0).isNull());
    EXPECT_TRUE(t.value(-1, 0).isNull());
    EXPECT_TRUE(t.value(0, 5).isNull());

    const QJsonObject seen = dbftest::readWithDbfread(path);
    EXPECT_EQ(seen.value(u"deleted").toInt(), 1);
    // dbfread also reports one deleted record, and every live value must match it.
    dbftest::expectSameAsDbfread(t, seen);
}

TEST_F(DbfRead, FileAndFieldNamesIgnoreCase)
{
    const QList<RawField> fields = {{"ID", 'N', 6, 0}, {"LEVEL_OFFS", 'N', 4, 0}};
    write("Lavalier.dbf",
          dbftest::buildDbf(fields, {dbftest::record(' ', {"   101", "  40"}, fields)}));
    // The file is opened by a name in different case. path() reports the name as it is on disk.
    const DbfTable t = DbfTable::Open(dir.filePath("LAVALIER.DBF"));
    EXPECT_EQ(t.path(), dir.filePath("Lavalier.dbf"));
    EXPECT_EQ(t.fieldIndex("level_offs"), 1);
    EXPECT_EQ(t.fieldIndex("Id"), 0);
    // Field names match without regard to case. An absent field gives index -1, a null value and
    // the default from intValue.
    EXPECT_EQ(t.fieldIndex("SENSOR1"), -1);
    EXPECT_EQ(t.intValue(0, "Level_Offs"), 40);
    EXPECT_EQ(t.intValue(0, "SENSOR1", 7), 7);
    EXPECT_TRUE(t.value(0, "SENSOR1").isNull());
}

TEST_F(DbfRead, NumbersLogicalsAndDatesDecode)
{
    struct Case
    {
        char type;
        int length;
        int decimals;
        QByteArray text;
        QVariant expected; // null: no value
    };
    // A point or declared decimals make an N value a double, and F accepts an exponent. Blanks,
    // NULs, asterisks, a comma, inner blanks, a lone minus and "inf" all give null. L maps T, t, Y
    // and y to true, F and n to false, anything else to null. D must be a valid YYYYMMDD date.
    // Unknown types give the text with trailing blanks cut.
    const QList<Case> cases = {
        {'N', 5, 0, "   42", QVariant::fromValue(qint64(42))},
        {'N', 5, 0, "  -7 ", QVariant::fromValue(qint64(-7))},
        {'N', 5, 0, "   +5", QVariant::fromValue(qint64(5))},
        {'N', 6, 0, "  3.25", QVariant(3.25)}, // a point makes it fractional
        {'N', 6, 2, "     3", QVariant(3.0)},  // decimals make it fractional
        {'N', 8, 2, "   -0.50", QVariant(-0.5)},
        {'N', 20, 0, "  123456789012345678", QVariant::fromValue(qint64(123456789012345678))},
        {'F', 8, 0, "  1.5E+3", QVariant(1500.0)},
        {'N', 5, 0, "     ", QVariant()},
        {'N', 5, 0, QByteArray(5, '\0'), QVariant()},
        {'N', 5, 0, "*****", QVariant()},
        {'N', 5, 0, "  1,5", QVariant()},
        {'N', 5, 0, " 1 2 ", QVariant()},
        {'N', 5, 0, "   - ", QVariant()},
        {'N', 5, 0, "  inf", QVariant()},
        {'L', 1, 0, "T", QVariant(true)},
        {'L', 1, 0, "t", QVariant(true)},
        {'L', 1, 0, "Y", QVariant(true)},
        {'L', 1, 0, "y", QVariant(true)},
        {'L', 1, 0, "F", QVariant(false)},
        {'L', 1, 0, "n", QVariant(false)},
        {'L', 1, 0, "?", QVariant()},
        {'L', 1, 0, " ", QVariant()},
        {'D', 8, 0, "20240229", QVariant(QDate(2024, 2, 29))},
        {'D', 8, 0, "20230229", QVariant()},
        {'D', 8, 0, "00000000", QVariant()},
        {'D', 8, 0, "        ", QVariant()},
        {'D', 8, 0, "2024013 ", QVariant()},
        {'X', 4, 0, "ab  ", QVariant(QStringLiteral("ab"))}, // unknown type: raw text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.text.toStdString() + "'");
        const QList<RawField> fields = {{"V", c.type, c.length, c.decimals}};
        // Each case overwrites the same CASE.DBF file.
        const QString path =
            write("CASE.DBF", dbftest::buildDbf(fields, {dbftest::record(' ', {c.text}, fields)}));
        const DbfTable t = DbfTable::Open(path);
        const QVariant got = t.value(0, 0);
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
        } else {
            // The type is compared as well, so a double 3.0 is not accepted where a qint64 is
            // expected or the other way round.
            EXPECT_EQ(got.typeId(), c.expected.typeId());
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST_F(DbfRead, IntValueRoundsAndFallsBackToTheDefault)
{
    const QList<RawField> fields = {{"T", 'N', 6, 2}, {"BIG", 'N', 12, 0}, {"TXT", 'C', 4, 0}};
    const QString path = write(
        "R.DBF", dbftest::buildDbf(
                     fields, {
                                 dbftest::record(' ', {"  2.60", "  2147483647", " 12"}, fields),
                                 dbftest::record(' ', {" -2.50", "  2147483648", "abc"}, fields),
                             }));
    const DbfTable t = DbfTable::Open(path);
    // intValue rounds half away from zero: 2.60 gives 3 and -2.50 gives -3.
    EXPECT_EQ(t.intValue(0, 0), 3);
    EXPECT_EQ(t.intValue(1, 0), -3);
    EXPECT_EQ(t.intValue(0, 1), 2147483647);
    // 2147483648 is one past the largest int, so the default is returned, while value() still
    // holds the qint64.
    EXPECT_EQ(t.intValue(1, 1, -1), -1); // beyond int
    EXPECT_EQ(t.value(1, 1).toLongLong(), 2147483648LL);
    // A text field holding " 12" converts to 12, and "abc" falls back to the default.
    EXPECT_EQ(t.intValue(0, 2), 12);
    EXPECT_EQ(t.intValue(1, 2, -1), -1);
    EXPECT_DOUBLE_EQ(t.doubleValue(1, 0), -2.5);
    EXPECT_DOUBLE_EQ(t.doubleValue(1, 2, 0.5), 0.5);
}

TEST_F(DbfRead, LocateComparesTextLooselyAndNumbersAsNumbers)
{
    const DbfTable t = DbfTable::Open(write("GRAIN.DBF", grainTable()));
    // locate returns the first live row that matches, or -1. Text is compared with outer blanks
    // trimmed and without regard to case.
    EXPECT_EQ(t.locate("NAME", QStringLiteral("  пшеница ")), 0);
    EXPECT_EQ(t.locate("name", QStringLiteral("ячмень")), 1);
    // Deleted records are never searched.
    EXPECT_EQ(t.locate("NAME", QStringLiteral("Рожь")), -1); // only in a deleted row
    EXPECT_EQ(t.locate("QTY", 12), 0);
    // The text "-3" is compared as a number against the numeric field.
    EXPECT_EQ(t.locate("QTY", QStringLiteral("-3")), 2);
    EXPECT_EQ(t.locate("QTY", QVariant()), 1); // the blank one
    EXPECT_EQ(t.locate("PRICE", 12.5), 0);
    EXPECT_EQ(t.locate("PRICE", 0.05), 2);
    // Numbers are compared by value, so 12.49 does not match 12.50.
    EXPECT_EQ(t.locate("PRICE", 12.49), -1);
    // Text that is not a number matches nothing in a numeric field.
    EXPECT_EQ(t.locate("QTY", QStringLiteral("many")), -1);
    EXPECT_EQ(t.locate("OK", false), 2);
    EXPECT_EQ(t.locate("DAY", QDate(1999, 12, 31)), 2);
    EXPECT_EQ(t.locate("ABSENT", 1), -1);
}

TEST_F(DbfRead, VersionsOfTheDbase3LayoutOpenOthersDoNot)
{
    const QList<RawField> fields = {{"A", 'C', 3, 0}};
    struct Case
    {
        quint8 version;
        bool opens;
    };
    // The version byte is read from the header and reported by version(). Only the bytes listed as
    // opening are accepted.
    const Case cases[] = {{0x03, true},  {0x83, true},  {0x8B, true},  {0xF5, true},
                          {0x43, true},  {0x04, false}, {0x30, false}, {0x02, false},
                          {0x00, false}, {0xFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        const QString path = write(
            "V.DBF", dbftest::buildDbf(fields, {dbftest::record(' ', {"abc"}, fields)}, c.version));
        if (c.opens) {
            const DbfTable t = DbfTable::Open(path);
            EXPECT_EQ(t.version(), c.version);
            EXPECT_EQ(t.value(0, 0).toString(), "abc");
        } else {
            EXPECT_THROW(DbfTable::Open(path), DbfError);
        }
    }
}

TEST_F(DbfRead, BrokenFilesThrowDbfErrorNamingTheFile)
{
    // Header: 32 bytes, plus 5 field descriptors of 32 bytes each, plus the 0x0D terminator,
    // making 193.
    const QByteArray good = grainTable(); // header 193 bytes, records 33 bytes
    // Returns a copy of the good file with bytes overwritten from the given offset.
    const auto patched = [&good](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    QByteArray noTerminator = good;
    // Offset 192 is the last header byte, where the descriptor terminator belongs.
    noTerminator[192] = 'X';
    // 32 header bytes and the terminator, declaring a header length of 33 (bytes 8 and 9, low byte
    // first) and a record length of 1 (bytes 10 and 11). The record then holds only the deletion
    // flag and no fields.
    QByteArray noFields = good.left(32) + '\x0D';
    noFields[8] = 33;
    noFields[9] = 0;
    noFields[10] = 1;
    noFields[11] = 0;
    QByteArray unnamed = good;
    // Offset 32 is the first byte of the first descriptor's name, so the first field loses its
    // name.
    unnamed[32] = '\0';

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The header length becomes 0x0FF0, which is 4080 bytes, past the end of the file, or 80,
    // shorter than the 193 the descriptors need. The record length becomes 34 or 32 instead of the
    // 33 the fields add up to, or zero.
    const QList<Case> cases = {
        {"empty file", {}},
        {"ten bytes", good.left(10)},
        {"header only, cut inside the descriptors", good.left(100)},
        {"header length beyond the file", patched(8, QByteArray("\xF0\x0F", 2))},
        {"header length shorter than the descriptors", patched(8, QByteArray("\x50\x00", 2))},
        {"record length too long", patched(10, QByteArray("\x22\x00", 2))},
        {"record length too short", patched(10, QByteArray("\x20\x00", 2))},
        {"record length zero", patched(10, QByteArray("\x00\x00", 2))},
        {"descriptors without 0x0D", noTerminator},
        {"no fields", noFields},
        {"field without name", unnamed},
        {"text file", QByteArray("ID;NAME\n1;Пшеница\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("BROKEN.DBF", c.bytes);
        try {
            DbfTable::Open(path);
            ADD_FAILURE() << "opened";
        } catch (const DbfError& e) {
            // The message must name the file, and fileName() must give the full path.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("BROKEN.DBF")) << e.what();
            EXPECT_EQ(e.fileName(), path);
        }
    }
    // A file that does not exist also gives DbfError.
    EXPECT_THROW(DbfTable::Open(dir.filePath("NONE.DBF")), DbfError);
}

// A file cut inside its records opens with the whole records; appending is refused and
// leaves the file as it is.
TEST_F(DbfRead, FileCutShortKeepsWholeRecordsAndRefusesAppend)
{
    const QByteArray good = grainTable();
    // 193 + 3 × 33 + 10 = 302 bytes. Three whole records remain and, since the second is deleted,
    // two live rows.
    const QByteArray cut = good.left(193 + 33 * 3 + 10); // 3 whole records and a piece
    const QString path = write("CUT.DBF", cut);
    DbfTable t = DbfTable::Open(path);
    EXPECT_TRUE(t.isTruncated());
    EXPECT_EQ(t.declaredRecordCount(), 4);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(1, 0).toString(), "  Ячмень");
    // Appending to a cut file is refused, and the file keeps its exact bytes.
    EXPECT_THROW(t.append({QStringLiteral("x")}), DbfError);
    EXPECT_EQ(testsupport::ReadFileBytes(path), cut);

    // The whole records can still be edited in place.
    t.setValue(0, 1, 13);
    EXPECT_EQ(DbfTable::Open(path).intValue(0, 1), 13);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), cut.size());
}

// Every prefix of a good file and many randomly damaged copies either open or throw
// DbfError; whatever opens reads all its cells without faults.
TEST_F(DbfRead, DamagedFilesNeverCrash)
{
    const QByteArray good = grainTable();
    // Record count after opening, -1 for DbfError.
    const auto tryOpen = [this](const QByteArray& bytes) {
        const QString path = write("FUZZ.DBF", bytes);
        try {
            const DbfTable t = DbfTable::Open(path);
            EXPECT_LE(t.recordCount(), t.declaredRecordCount());
            EXPECT_LE(t.rowCount(), t.recordCount());
            for (int r = 0; r < t.rowCount(); ++r)
                for (int f = 0; f < t.fieldCount(); ++f)
                    (void)t.value(r, f);
            return t.recordCount();
        } catch (const DbfError&) {
            return -1;
        }
    };
    const int headerLength = 193, recordLength = 33;
    for (int size = 0; size <= good.size(); ++size) {
        // Below 193 bytes the header is incomplete and Open must throw. Beyond that, each whole
        // 33-byte record counts, up to the four declared. For example, a 258-byte file has (258 -
        // 193) / 33 = 1 record.
        const int expected =
            size < headerLength ? -1 : std::min(4, (size - headerLength) / recordLength);
        EXPECT_EQ(tryOpen(good.left(size)), expected) << size;
    }

    // The fixed seed makes the damaged copies the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(20240506);
    for (int i = 0; i < 500; ++i) {
        QByteArray bytes = good;
        // One to four random positions get random bytes. The result is not compared; the copy must
        // only open or throw DbfError.
        const int flips = 1 + random.bounded(4);
        for (int k = 0; k < flips; ++k)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        tryOpen(bytes);
    }
}

} // namespace
