/*
 * Tests that LoadSuspensionLevels reads a Lavalier dBASE table from a folder into two arrays,
 * levelCount and levelOffset, indexed by each row's NO column. The table's file name is matched
 * without regard to letter case. A missing LEVEL_OFFS column reads as offset zero. A missing or
 * damaged table fails and leaves the arrays as they were. Counts are clamped to 0..20 and offsets
 * to 0..255. WriteLavalier builds each table with platform::DbfTable before the loader runs.
 */
#include "link/engine/SuspensionTable.h"
#include "platform/DbfTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Each tuple is (ID, NO, LEVELCOUNT, LEVEL_OFFS); when withOffsets is false the fourth value is
// dropped, because the column is never created.
void WriteLavalier(const QString& path, bool withOffsets,
                   const QList<std::tuple<int, int, int, int>>& rows)
{
    QList<platform::DbfField> fields{
        {"ID", 'N', 6, 0}, {"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}};
    if (withOffsets)
        fields.append({"LEVEL_OFFS", 'N', 3, 0});
    // The table is created with its fields first and then reopened, so rows can be appended to an
    // existing file.
    platform::DbfTable::Create(path, fields);
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const auto& [id, no, count, offset] : rows) {
        QVariantList values{id, no, count};
        if (withOffsets)
            values.append(offset);
        table.append(values);
    }
}

} // namespace

// The rows numbered 1024 and -5 are not checked, but they must not make the load fail.
TEST(SuspensionTable, LevelsAndOffsetsGoUnderTheSuspensionNumber)
{
    QTemporaryDir dir;
    // Written under another case than the program asks for.
    WriteLavalier(
        dir.filePath("Lavalier.dbf"), true,
        {{100, 1, 6, 0}, {101, 2, 12, 16}, {200, 1023, 20, 3}, {201, 1024, 7, 0}, {202, -5, 7, 0}});
    SuspensionLevels levels;
    QString error;
    ASSERT_TRUE(LoadSuspensionLevels(dir.path(), levels, &error)) << error.toStdString();
    EXPECT_EQ(levels.levelCount[1], 6);
    EXPECT_EQ(levels.levelCount[2], 12);
    EXPECT_EQ(levels.levelOffset[2], 16);
    EXPECT_EQ(levels.levelCount[1023], 20);
    EXPECT_EQ(levels.levelOffset[1023], 3);
    // No row has NO 0, so slot 0 keeps its default count of 0.
    EXPECT_EQ(levels.levelCount[0], 0);
}

TEST(SuspensionTable, ATableWithoutOffsetsReadsThemAsZero)
{
    QTemporaryDir dir;
    WriteLavalier(dir.filePath("LAVALIER.DBF"), false, {{100, 7, 9, 0}});
    SuspensionLevels levels;
    // A stale offset is preset, so the check below shows that the load overwrites it with 0 rather
    // than skipping the slot.
    levels.levelOffset[7] = 44;
    ASSERT_TRUE(LoadSuspensionLevels(dir.path(), levels));
    EXPECT_EQ(levels.levelCount[7], 9);
    EXPECT_EQ(levels.levelOffset[7], 0);
}

TEST(SuspensionTable, AMissingOrDamagedTableIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    SuspensionLevels levels;
    // A value is preset so that each failed load below can be shown to leave the struct unchanged.
    levels.levelCount[3] = 5;
    QString error;
    EXPECT_FALSE(LoadSuspensionLevels(dir.path(), levels, &error));
    EXPECT_FALSE(error.isEmpty());

    QFile f(dir.filePath("LAVALIER.DBF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Forty bytes of one repeated value give a file with the right name that still cannot be read
    // as a table.
    f.write(QByteArray(40, '\x03'));
    f.close();
    EXPECT_FALSE(LoadSuspensionLevels(dir.path(), levels, &error));
    EXPECT_EQ(levels.levelCount[3], 5);
}

TEST(SuspensionTable, LevelCountsAreBoundedToTwentyLevels)
{
    QTemporaryDir dir;
    // The rows exercise clamping: count 99 becomes 20 and offset 300 becomes 255, count -7 and
    // offset -1 both become 0, and 20 with 255 stay as they are.
    WriteLavalier(dir.filePath("LAVALIER.DBF"), true,
                  {{1, 4, 99, 300}, {2, 5, -7, -1}, {3, 6, 20, 255}});
    SuspensionLevels levels;
    ASSERT_TRUE(LoadSuspensionLevels(dir.path(), levels));
    EXPECT_EQ(levels.levelCount[4], 20);
    EXPECT_EQ(levels.levelOffset[4], 255);
    EXPECT_EQ(levels.levelCount[5], 0);
    EXPECT_EQ(levels.levelOffset[5], 0);
    EXPECT_EQ(levels.levelCount[6], 20);
}
