// The size of an open file: what the file holds now, whichever handle grew or cut it, and
// a failure for a file that is not open; whether a descriptor is a regular file's; and
// whether a name still reaches the file a descriptor has open.

#include "platform/FileStatus.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FileStatusTest, FollowsWhatAnotherHandleWritesAndCuts)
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

TEST(FileStatusTest, AFileNotOpenIsAFailure)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("closed.bin")));
    EXPECT_EQ(platform::OpenFileSize(file), -1);
}

TEST(FileStatusTest, OnlyAPlainFileIsRegular)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(platform::IsRegularDescriptor(file.handle()));

    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(platform::IsRegularDescriptor(folder));
    ::close(folder);
    int pipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_FALSE(platform::IsRegularDescriptor(pipe[0]));
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_FALSE(platform::IsRegularDescriptor(-1));
}

// A copy moved onto the name (cp x y && mv y x), the name removed, a name whose folder is
// gone: the descriptor stays on a file that the name no longer reaches.
TEST(FileStatusTest, ANameMovedOntoOrRemovedNoLongerReachesTheOpenFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("base.rbf"));
    const QString copy = dir.filePath(QStringLiteral("copy.rbf"));
    QFile held(name);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(held.write("same bytes"), 10);
    ASSERT_TRUE(held.flush());
    EXPECT_EQ(platform::WhatPathNames(name, held.handle()), platform::PathTarget::OpenFile);
    const auto identity = platform::IdentityOfDescriptor(held.handle());
    ASSERT_TRUE(identity);
    EXPECT_EQ(platform::IdentityOfPath(name), identity);

    ASSERT_TRUE(QFile::copy(name, copy));
    EXPECT_EQ(platform::WhatPathNames(copy, held.handle()), platform::PathTarget::AnotherFile);
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(name).constData()),
              0);
    EXPECT_EQ(platform::WhatPathNames(name, held.handle()), platform::PathTarget::AnotherFile);
    EXPECT_NE(platform::IdentityOfPath(name), identity);

    ASSERT_TRUE(QFile::remove(name));
    EXPECT_EQ(platform::WhatPathNames(name, held.handle()), platform::PathTarget::NoFile);
    EXPECT_EQ(platform::WhatPathNames(dir.filePath(QStringLiteral("base.rbf/x")), held.handle()),
              platform::PathTarget::NoFile);
    EXPECT_EQ(platform::WhatPathNames(name, -1), platform::PathTarget::Unknown);
    EXPECT_FALSE(platform::IdentityOfPath(QString()));
}

} // namespace
