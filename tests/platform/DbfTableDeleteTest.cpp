// Deleting rows: the record is flagged in place, later rows move up, dbfread agrees.

#include "platform/DbfTestSupport.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>

namespace {

using namespace dbftest;

// deleteRow marks the record as deleted in place. Exactly one byte of the file changes and its
// size stays the same. Live rows are renumbered, so row 1 now holds record 2, whose N is 2.
TEST(DbfTableDelete, FlagsTheRecordAndMovesLaterRowsUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dbf");
    platform::DbfTable::Create(path, {{"NAME", 'C', 8, 0}, {"N", 'N', 4, 0}});
    auto table = platform::DbfTable::Open(path);
    for (int i = 0; i < 4; ++i)
        table.append({QStringLiteral("row%1").arg(i), i});
    const QByteArray before = testsupport::ReadFileBytes(path);

    table.deleteRow(1);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.intValue(1, "N"), 2);
    EXPECT_EQ(table.recordOfRow(1), 2);
    const QByteArray after = testsupport::ReadFileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_EQ(changed, 1);

    const QJsonObject seen = readWithDbfread(path);
    EXPECT_EQ(seen.value(u"deleted").toInt(), 1);
    expectSameAsDbfread(platform::DbfTable::Open(path), seen);

    // With three live rows, row 3 does not exist and -1 is never valid. Both refusals leave the
    // file byte for byte as after the delete.
    EXPECT_THROW(table.deleteRow(3), platform::DbfError);
    EXPECT_THROW(table.deleteRow(-1), platform::DbfError);
    EXPECT_EQ(testsupport::ReadFileBytes(path), after);
}

} // namespace
