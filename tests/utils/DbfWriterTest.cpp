/*
 * Tests the DBF writer. AddDBFField appends field descriptions with running displacements to a
 * DbfFieldList, and CreateDBFFile writes an empty version-3 table from that list. The output is
 * checked byte by byte, through an outside dbfread script, and by appending a row with
 * platform::DbfTable. Rewriting a table must keep the old file as .bak. A refused layout must
 * throw DbfError before any file is touched.
 */
#include "utils/DbfWriter.h"

#include "platform/DbfTable.h"

#include "PrintQString.h"
#include "support/Dbfread.h"
#include "support/FileBytes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace utils;

namespace {

int U16(const QByteArray& d, int at)
{
    // Reads a little-endian 16-bit value, the way the DBF header stores lengths. Bytes 8–9 hold
    // the header length and bytes 10–11 the record length.
    return quint8(d[at]) | (quint8(d[at + 1]) << 8);
}

// The table as an independent reader (Debian's python3-dbfread) sees it.
QJsonObject ReadWithDbfread(const QString& path)
{
    // The script prints one JSON object with the header values, the number of rows read and, for
    // each field, its name, type, address, length and decimal count. The cp1251 encoding is needed
    // for the Cyrillic row appended later.
    const char* script = R"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1251')
h = t.header
print(json.dumps({
  'version': h.dbversion, 'records': h.numrecords, 'headerlen': h.headerlen,
  'recordlen': h.recordlen, 'mdx': h.mdx_flag, 'rows': len(list(t)),
  'date': [h.year, h.month, h.day],
  'fields': [[f.name, f.type, f.address, f.length, f.decimal_count] for f in t.fields]}))
)";
    return testsupport::RunDbfread(script, path).object();
}

} // namespace

TEST(DbfWriterTest, AddDBFFieldLaysOutTheRecord)
{
    DbfFieldList fields;
    // The expectations show the adjustments made to the input. Names are cut to ten characters,
    // 'C' fields lose their decimals, 'D' becomes 8 long and 'L' 1 long with no decimals, and the
    // unknown type gets length 0. Displacements start at 1 because byte 0 of each record is the
    // deletion flag.
    AddDBFField(fields, QStringLiteral("NO_L"), 'C', 6, 3);
    AddDBFField(fields, QStringLiteral("CULTURE_L"), 'C', 15, 0);
    AddDBFField(fields, QStringLiteral("LEVEL1_L"), 'C', 3, 0);
    AddDBFField(fields, QStringLiteral("TEMPERATURE1"), 'N', 6, 1);
    AddDBFField(fields, QStringLiteral("WHEN"), 'D', 3, 2);
    AddDBFField(fields, QStringLiteral("USED"), 'L', 9, 0);
    AddDBFField(fields, QStringLiteral("ODD"), 'X', 9, 2);

    struct Expected
    {
        const char* name;
        int displacement, length, decimals;
    };
    const Expected expected[] = {
        {"NO_L", 1, 6, 0},        {"CULTURE_L", 7, 15, 0}, {"LEVEL1_L", 22, 3, 0},
        {"TEMPERATUR", 25, 6, 1}, {"WHEN", 31, 8, 0},      {"USED", 39, 1, 0},
        {"ODD", 40, 0, 0},
    };
    ASSERT_EQ(fields.size(), std::size(expected));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(fields[i].displacement, expected[i].displacement) << expected[i].name;
        EXPECT_EQ(fields[i].length, expected[i].length) << expected[i].name;
        EXPECT_EQ(fields[i].decimals, expected[i].decimals) << expected[i].name;
    }
    // FreeDBFFields leaves the list empty.
    FreeDBFFields(fields);
    EXPECT_TRUE(fields.isEmpty());
}

TEST(DbfWriterTest, IndependentReaderSeesTheLayout)
{
    QTemporaryDir dir;
    DbfFieldList fields;
    AddDBFField(fields, QStringLiteral("NO_L"), 'C', 6, 0);
    AddDBFField(fields, QStringLiteral("CULTURE_L"), 'C', 15, 0);
    AddDBFField(fields, QStringLiteral("LEVEL1_L"), 'C', 3, 0);
    AddDBFField(fields, QStringLiteral("TMAX_LEVEL1"), 'N', 6, 1);
    AddDBFField(fields, QStringLiteral("DAY"), 'D', 0, 0);
    AddDBFField(fields, QStringLiteral("USED"), 'L', 0, 0);
    // No extension was given, so ".dbf" is added, and the returned path gives the name actually
    // written.
    const QString path = CreateDBFFile(dir.filePath(QStringLiteral("QRBuild3")), fields);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("QRBuild3.dbf")));

    const QByteArray bytes = testsupport::ReadFileBytes(path);
    // The file is a 32-byte header, one 32-byte descriptor for each of the six fields, and the
    // 0x0D terminator: 225 bytes.
    ASSERT_EQ(bytes.size(), 32 + 6 * 32 + 1) << "no records and no end-of-file byte";
    EXPECT_EQ(quint8(bytes.back()), 0x0D);
    const QDate today = QDate::currentDate();
    // Byte 1 holds the year minus 1900, so 2024 is stored as 124.
    EXPECT_EQ(quint8(bytes[1]) + 1900, today.year());

    const QJsonObject t = ReadWithDbfread(path);
    EXPECT_EQ(t[QStringLiteral("version")].toInt(), 3);
    EXPECT_EQ(t[QStringLiteral("records")].toInt(), 0);
    EXPECT_EQ(t[QStringLiteral("rows")].toInt(), 0);
    // The header length is 6 × 32 + 33 = 225: the descriptors plus the 32-byte header and the
    // terminator. The record length is 40: the deletion flag plus 6 + 15 + 3 + 6 + 8 + 1.
    EXPECT_EQ(t[QStringLiteral("headerlen")].toInt(), 32 * 6 + 33);
    EXPECT_EQ(t[QStringLiteral("recordlen")].toInt(), 1 + 6 + 15 + 3 + 6 + 8 + 1);
    EXPECT_EQ(t[QStringLiteral("mdx")].toInt(), 0);
    EXPECT_EQ(t[QStringLiteral("date")].toArray(),
              QJsonArray({today.year() - 1900, today.month(), today.day()}));
    const QJsonArray expected = {
        QJsonArray{"NO_L", "C", 1, 6, 0},      QJsonArray{"CULTURE_L", "C", 7, 15, 0},
        QJsonArray{"LEVEL1_L", "C", 22, 3, 0}, QJsonArray{"TMAX_LEVEL", "N", 25, 6, 1},
        QJsonArray{"DAY", "D", 31, 8, 0},      QJsonArray{"USED", "L", 39, 1, 0},
    };
    EXPECT_EQ(t[QStringLiteral("fields")].toArray(), expected);

    // The table layer of the programs appends to it.
    platform::DbfTable table = platform::DbfTable::Open(path);
    // The values follow the field order (text, Cyrillic text, text, double, date, bool). dbfread
    // must then read exactly one row.
    table.append(
        {QStringLiteral("12"), QStringLiteral("Пшеница"), QStringLiteral("1"), 21.5, today, true});
    EXPECT_EQ(ReadWithDbfread(path)[QStringLiteral("rows")].toInt(), 1);
}

TEST(DbfWriterTest, ThreeCharacterFieldsGiveTheDocumentedSizes)
{
    QTemporaryDir dir;
    DbfFieldList fields;
    AddDBFField(fields, QStringLiteral("NO_L"), 'C', 6, 0);
    AddDBFField(fields, QStringLiteral("CULTURE_L"), 'C', 15, 0);
    AddDBFField(fields, QStringLiteral("LEVEL1_L"), 'C', 3, 0);
    const QByteArray bytes =
        testsupport::ReadFileBytes(CreateDBFFile(dir.filePath(QStringLiteral("t.dbf")), fields));
    ASSERT_GE(bytes.size(), 32);
    // With three character fields the header length is 32 + 3 × 32 + 1 = 129 and the record length
    // is 1 + 6 + 15 + 3 = 25. Header bytes 12–31 must all be zero.
    EXPECT_EQ(U16(bytes, 8), 129);
    EXPECT_EQ(U16(bytes, 10), 25);
    EXPECT_EQ(bytes.mid(12, 20), QByteArray(20, '\0'));
}

TEST(DbfWriterTest, ExtensionIsKeptOrAdded)
{
    QTemporaryDir dir;
    DbfFieldList fields;
    AddDBFField(fields, QStringLiteral("A"), 'C', 1, 0);
    // An extension other than .dbf is kept as given; only a name without an extension gets ".dbf".
    EXPECT_EQ(CreateDBFFile(dir.filePath(QStringLiteral("report.tab")), fields),
              dir.filePath(QStringLiteral("report.tab")));
    EXPECT_EQ(CreateDBFFile(dir.filePath(QStringLiteral("report")), fields),
              dir.filePath(QStringLiteral("report.dbf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("report.dbf"))));
}

// Rewriting a table keeps the old file as ".bak", replacing an older copy; the new
// header has no production-index flag even where the old one had it.
TEST(DbfWriterTest, OldTableIsKeptAsBak)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QRBuild1.dbf"));
    const QString bak = dir.filePath(QStringLiteral("QRBuild1.bak"));
    DbfFieldList first;
    AddDBFField(first, QStringLiteral("OLD"), 'C', 4, 0);
    CreateDBFFile(path, first);
    // Setting byte 28 on the old table lets the test tell the copies apart: the backup must keep
    // the flag, the new file must not. The stale .bak must be replaced.
    QByteArray old = testsupport::ReadFileBytes(path);
    old[28] = 0x01;
    testsupport::WriteFileBytes(path, old);
    testsupport::WriteFileBytes(bak, "an older copy");

    DbfFieldList second;
    AddDBFField(second, QStringLiteral("NEW"), 'N', 5, 2);
    CreateDBFFile(path, second);

    EXPECT_EQ(testsupport::ReadFileBytes(bak), old);
    const QByteArray now = testsupport::ReadFileBytes(path);
    EXPECT_EQ(quint8(now[28]), 0);
    EXPECT_EQ(platform::DbfTable::Open(path).fields()[0].name, QStringLiteral("NEW"));
    // Only the table and its backup remain, so no temporary file from the rewrite is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary left";
}

// Refused layouts raise an error and leave the old table and its backup untouched,
// instead of failing only when the caller opens the table.
TEST(DbfWriterTest, BadLayoutsAreRefusedAndNothingIsWritten)
{
    struct Field
    {
        const char* name;
        char type;
        int length, decimals;
    };
    struct Case
    {
        const char* what;
        std::vector<Field> fields;
    };
    // Each case holds one fault: no fields, the types F, X or lower-case c, zero lengths, decimals
    // not below the length, names equal after the ten-character cut or apart from case, a Cyrillic
    // name, or a character field 255 long.
    const Case cases[] = {
        {"no fields", {}},
        {"unknown type", {{"A", 'X', 5, 0}}},
        {"float type is not written", {{"A", 'F', 5, 0}}},
        {"lower-case type", {{"A", 'c', 5, 0}}},
        {"zero-length character field", {{"A", 'C', 0, 0}}},
        {"zero-length numeric field", {{"A", 'N', 0, 0}}},
        {"decimals equal to the length", {{"A", 'N', 3, 3}}},
        {"decimals above the length", {{"A", 'N', 3, 5}}},
        {"names equal after the cut", {{"TEMPERATURE1", 'N', 5, 1}, {"TEMPERATURE2", 'N', 5, 1}}},
        {"names equal ignoring case", {{"Level", 'C', 5, 0}, {"LEVEL", 'C', 5, 0}}},
        {"name the table layer refuses", {{"БАД", 'C', 5, 0}}},
        {"character field too long", {{"A", 'C', 255, 0}}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.dbf"));
    // The target and its .bak hold plain text, not tables, so any move, rename or rewrite of
    // either would show in the byte comparisons after each case.
    testsupport::WriteFileBytes(path, "the old table");
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("keep.bak")), "the old backup");
    for (const Case& c : cases) {
        DbfFieldList fields;
        for (const Field& f : c.fields)
            AddDBFField(fields, QString::fromUtf8(f.name), f.type, uint8_t(f.length),
                        uint8_t(f.decimals));
        EXPECT_THROW(CreateDBFFile(path, fields), platform::DbfError) << c.what;
        EXPECT_EQ(testsupport::ReadFileBytes(path), "the old table") << c.what;
        EXPECT_EQ(testsupport::ReadFileBytes(dir.filePath(QStringLiteral("keep.bak"))),
                  "the old backup")
            << c.what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary left";
}

TEST(DbfWriterTest, UnwritablePlaceIsReported)
{
    QTemporaryDir dir;
    DbfFieldList fields;
    AddDBFField(fields, QStringLiteral("A"), 'C', 1, 0);
    // A path inside a folder that does not exist must throw DbfError rather than return a name.
    EXPECT_THROW(CreateDBFFile(dir.filePath(QStringLiteral("no/such/folder/t.dbf")), fields),
                 platform::DbfError);
}
