/*
 * Tests index handling for DBF tables. TableIndexes holds the table path, a list of index
 * definitions and the current index name. EnsureIndex adds a definition and selects it, IndexOrder
 * returns row numbers in the selected order, and RepairIndexes is run over the result.
 * CheckProductionIndex inspects the production-index flag at header byte 28 against an .mdx file
 * beside the table. Tables are made with DbfWriter in temporary folders.
 */
#include "utils/DbfIndex.h"
#include "utils/DbfWriter.h"

#include "platform/DbfTable.h"

#include "PrintQString.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace utils;

namespace {

// Overwrites one byte in place, here the production-index flag at offset 28. The ASSERT returns
// only from this helper.
void SetByte(const QString& path, int at, char value)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.putChar(value);
}

// A small SILAGES-like table: ID numeric, NO text, in an order that no index has.
QString MakeSilages(const QTemporaryDir& dir)
{
    // The rows are chosen so that ascending ID, descending ID, case-insensitive text and
    // right-aligned text each give a different row order.
    DbfFieldList fields;
    AddDBFField(fields, QStringLiteral("ID"), 'N', 4, 0);
    AddDBFField(fields, QStringLiteral("NO"), 'C', 6, 0);
    const QString path = CreateDBFFile(dir.filePath(QStringLiteral("SILAGES.DBF")), fields);
    platform::DbfTable table = platform::DbfTable::Open(path);
    table.append({12, QStringLiteral("10")});
    table.append({3, QStringLiteral("9")});
    table.append({7, QStringLiteral("b")});
    table.append({5, QStringLiteral("A")});
    return path;
}

} // namespace

TEST(DbfIndexTest, TableFileName)
{
    EXPECT_EQ(TableFileName(QStringLiteral("CommonDB"), QStringLiteral("SILAGES")),
              QStringLiteral("CommonDB/SILAGES.dbf"));
    EXPECT_EQ(TableFileName(QStringLiteral("CommonDB"), QStringLiteral("SILAGES.DBF")),
              QStringLiteral("CommonDB/SILAGES.DBF"));
    EXPECT_EQ(TableFileName(QString(), QStringLiteral("Lavalier")), QStringLiteral("Lavalier.dbf"));
}

TEST(DbfIndexTest, ExistingMdxIsLeftAloneAndReported)
{
    QTemporaryDir dir;
    const QString path = MakeSilages(dir);
    // The flag is set and an .mdx file whose name differs in case from the table is present.
    // CheckProductionIndex must then report true and leave the table byte for byte the same, and
    // RepairIndexes must leave the table and the .mdx alone too.
    SetByte(path, 28, 0x01);
    QFile mdx(dir.filePath(QStringLiteral("silages.mdx")));
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    mdx.write("editor's index");
    mdx.close();
    const QByteArray before = testsupport::ReadFileBytes(path);

    EXPECT_TRUE(CheckProductionIndex(path));
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);

    TableIndexes indexes{path, {}, {}};
    EnsureIndex(indexes, QStringLiteral("ID"), QStringLiteral("ID"), 0);
    RepairIndexes(indexes);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    EXPECT_EQ(testsupport::ReadFileBytes(mdx.fileName()), "editor's index");
}

TEST(DbfIndexTest, MissingMdxClearsTheHeaderFlagOnly)
{
    QTemporaryDir dir;
    const QString path = MakeSilages(dir);
    // The flag is set but no .mdx exists, so only byte 28 may change, to 0. The table must still
    // open afterwards, with the flag reading false.
    SetByte(path, 28, 0x01);
    QByteArray expected = testsupport::ReadFileBytes(path);
    expected[28] = 0;

    EXPECT_FALSE(CheckProductionIndex(path));
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);
    EXPECT_FALSE(platform::DbfTable::Open(path).productionIndexFlag());

    // A missing file and a two-byte file too short to hold byte 28 both give false. The short file
    // must not be written to.
    EXPECT_FALSE(CheckProductionIndex(dir.filePath(QStringLiteral("none.dbf"))));
    QFile tiny(dir.filePath(QStringLiteral("tiny.dbf")));
    ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
    tiny.write("\x03\x7C");
    tiny.close();
    EXPECT_FALSE(CheckProductionIndex(tiny.fileName()));
    EXPECT_EQ(tiny.size(), 2) << "a short file is not extended";
}

TEST(DbfIndexTest, EnsureIndexAddsOnceAndSelects)
{
    // Index names are matched without regard to case, so "id" finds "ID". The second call returns
    // false and keeps the first definition's fields, and current stays "ID".
    TableIndexes indexes;
    EXPECT_TRUE(EnsureIndex(indexes, QStringLiteral("ID"), QStringLiteral("ID"), 0));
    EXPECT_FALSE(EnsureIndex(indexes, QStringLiteral("id"), QStringLiteral("NO"), ixUnique));
    EXPECT_EQ(indexes.definitions.size(), 1);
    EXPECT_EQ(indexes.definitions[0].fields, QStringLiteral("ID")) << "the existing one stays";
    EXPECT_EQ(indexes.current, QStringLiteral("ID"));
    EXPECT_TRUE(EnsureIndex(indexes, QStringLiteral("NO"), QStringLiteral("NO"), 0));
    EXPECT_EQ(indexes.current, QStringLiteral("NO"));
}

TEST(DbfIndexTest, RowsInIndexOrder)
{
    QTemporaryDir dir;
    const QString path = MakeSilages(dir);
    const platform::DbfTable table = platform::DbfTable::Open(path);
    TableIndexes indexes{path, {}, {}};
    // With no index selected, rows come back in file order.
    EXPECT_EQ(IndexOrder(table, indexes), (QList<int>{0, 1, 2, 3})) << "natural order";

    EnsureIndex(indexes, QStringLiteral("ID"), QStringLiteral("ID"), 0);
    // ID per row is 12, 3, 7, 5, so ascending order gives rows 1, 3, 2, 0. Compared as text, 12
    // would sort before 3.
    EXPECT_EQ(IndexOrder(table, indexes), (QList<int>{1, 3, 2, 0})) << "numbers as numbers";
    EnsureIndex(indexes, QStringLiteral("IDDESC"), QStringLiteral("ID"), ixDescending);
    EXPECT_EQ(IndexOrder(table, indexes), (QList<int>{0, 2, 3, 1}));
    EnsureIndex(indexes, QStringLiteral("NOCI"), QStringLiteral("NO"), ixCaseInsensitive);
    // Ignoring case, "10", "9", "b", "A" sort as 10, 9, A, b, which gives rows 0, 1, 3, 2.
    EXPECT_EQ(IndexOrder(table, indexes), (QList<int>{0, 1, 3, 2}));

    // The number right-aligned in six characters, given by the caller.
    const IndexKey rightAligned = [](const platform::DbfTable& t, int row) {
        return t.stringValue(row, 1).trimmed().rightJustified(6);
    };
    EnsureIndex(indexes, QStringLiteral("NO"),
                QStringLiteral("Space(6-Len(Ltrim(Rtrim(NO))))+Ltrim(Rtrim(NO))"), ixExpression,
                rightAligned);
    EXPECT_EQ(IndexOrder(table, indexes), (QList<int>{1, 3, 2, 0})) << "9 A b before 10";

    // Three requests throw DbfError when the order is asked for: an expression index with no key
    // function, a field the table lacks, and an index name that was never defined.
    EnsureIndex(indexes, QStringLiteral("BARE"), QStringLiteral("Upper(NO)"), ixExpression);
    EXPECT_THROW(IndexOrder(table, indexes), platform::DbfError) << "no key function";
    EnsureIndex(indexes, QStringLiteral("BAD"), QStringLiteral("MISSING"), 0);
    EXPECT_THROW(IndexOrder(table, indexes), platform::DbfError);
    EXPECT_THROW(IndexOrder(table, indexes, QStringLiteral("UNKNOWN")), platform::DbfError);

    // After RepairIndexes all six definitions remain, the failing ones included, and the selection
    // is unchanged. Passing a name to IndexOrder still orders by that index.
    RepairIndexes(indexes);
    EXPECT_EQ(indexes.definitions.size(), 6);
    EXPECT_EQ(indexes.current, QStringLiteral("BAD"));
    EXPECT_EQ(IndexOrder(table, indexes, QStringLiteral("ID")), (QList<int>{1, 3, 2, 0}));
}
