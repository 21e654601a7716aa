// The size of an open file: what the file holds now, whichever handle grew or cut it, and
// a failure for a file that is not open.

#include "platform/FileSize.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileSizeTest, FollowsWhatAnotherHandleWritesAndCuts)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ring.bin"));
    QFile held(name);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    EXPECT_EQ(platform::OpenFileSize(held), 0);
    ASSERT_EQ(held.write("0123456789"), 10);
    EXPECT_EQ(platform::OpenFileSize(held), 10);

    QFile other(name);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_TRUE(other.seek(100));
    ASSERT_EQ(other.write("x"), 1);
    EXPECT_EQ(platform::OpenFileSize(held), 101);
    ASSERT_TRUE(other.resize(4));
    EXPECT_EQ(platform::OpenFileSize(held), 4);
}

TEST(FileSizeTest, AFileNotOpenIsAFailure)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("closed.bin")));
    EXPECT_EQ(platform::OpenFileSize(file), -1);
}

} // namespace
