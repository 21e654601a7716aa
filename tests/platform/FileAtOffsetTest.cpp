// Reading and writing an open file at an offset: the bytes land where asked, the file's
// position stays where it was, and a file that is not open is a failure.

#include "platform/FileReadAt.h"
#include "platform/FileWriteAt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileAtOffsetTest, WritesLandAtTheirOffsetAndLeaveThePosition)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("ring.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_EQ(file.write("0123456789"), 10);
    ASSERT_TRUE(file.seek(3));
    EXPECT_EQ(platform::WriteFileAt(file, 6, "ab", 2), 2);
    EXPECT_EQ(platform::WriteFileAt(file, 12, "xy", 2), 2); // beyond the end: grows
    EXPECT_EQ(file.pos(), 3);
    char back[4] = {};
    EXPECT_EQ(platform::ReadFileAt(file, 5, back, 3), 3);
    EXPECT_EQ(QByteArray(back, 3), QByteArray("5ab"));
    EXPECT_EQ(file.pos(), 3);
    EXPECT_EQ(file.read(back, 1), 1); // the sequential position is untouched
    EXPECT_EQ(back[0], '3');
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("012345ab89\0\0xy", 14));
}

TEST(FileAtOffsetTest, AFileNotOpenOrANegativeOffsetIsAFailure)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("closed.bin")));
    EXPECT_EQ(platform::WriteFileAt(file, 0, "a", 1), -1);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    EXPECT_EQ(platform::WriteFileAt(file, -1, "a", 1), -1);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::WriteFileAt(file, 0, "a", 1), -1); // opened for reading only
}

} // namespace
