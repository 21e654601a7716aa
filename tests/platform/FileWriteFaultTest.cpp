// The failing disk a test sets: writes and syncs of the named file fail with the error
// given, through any handle, while every other file is written as usual; a file moved
// onto the name later is a new file, written as usual; clearing the fault ends it.

#include "platform/FileWriteFault.h"
#include "platform/FileSync.h"
#include "platform/FileWriteAt.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

class FileWriteFaultTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::ClearWriteFault(); }

    QString Make(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write("0123456789"), 10);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(FileWriteFaultTest, OnlyTheNamedFileFailsWithTheGivenError)
{
    struct Case
    {
        const char* name;
        int code;
        const char* reason;
    } cases[] = {
        {"full disk", ENOSPC, "нет места на диске"},
        {"failing disk", EIO, "ошибка ввода-вывода на диске"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString failing = Make(QStringLiteral("failing.rbf"));
        const QString other = Make(QStringLiteral("other.rbf"));
        QFile a(failing), b(failing), c2(other);
        ASSERT_TRUE(a.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        platform::SetWriteFault(failing, c.code);
        // A handle opened after the fault was set fails as well: it is the file that fails.
        ASSERT_TRUE(b.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        ASSERT_TRUE(c2.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        for (QFile* f : {&a, &b}) {
            errno = 0;
            EXPECT_EQ(platform::WriteFileAt(*f, 2, "xy", 2), -1);
            EXPECT_EQ(errno, c.code);
            errno = 0;
            EXPECT_FALSE(platform::SyncFileData(*f));
            EXPECT_EQ(errno, c.code);
        }
        EXPECT_EQ(platform::WriteFileAt(c2, 2, "xy", 2), 2);
        EXPECT_TRUE(platform::SyncFileData(c2));
        EXPECT_EQ(platform::SystemErrorText(c.code), QString::fromUtf8(c.reason));

        platform::ClearWriteFault();
        EXPECT_EQ(platform::WriteFileAt(a, 2, "xy", 2), 2);
        EXPECT_TRUE(platform::SyncFileData(b));
    }
}

TEST_F(FileWriteFaultTest, AFileMovedOntoTheNameLaterIsWrittenAsUsual)
{
    const QString failing = Make(QStringLiteral("failing.rbf"));
    const QString copy = Make(QStringLiteral("copy.rbf"));
    platform::SetWriteFault(failing, ENOSPC);
    ASSERT_EQ(
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(failing).constData()),
        0);
    QFile f(failing);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    EXPECT_EQ(platform::WriteFileAt(f, 0, "ab", 2), 2);
}

// A disk that fails after some good syncs, step by step as a report base appends (write,
// sync, write, sync, ...): a fault on one sync fails only that sync; a write fault after
// good syncs begins at the sync that follows them and fails everything after it.
TEST_F(FileWriteFaultTest, AFaultAfterGoodSyncsBeginsAtTheSyncThatFollowsThem)
{
    struct Case
    {
        const char* name;
        void (*set)(const QString&, int, int);
        std::vector<bool> fails; // write, sync, write, sync, write, sync
    } cases[] = {
        {"one sync", platform::SetSyncFault, {false, false, false, true, false, false}},
        {"every write from a sync on",
         [](const QString& path, int code, int syncs) {
             platform::SetWriteFault(path, code, syncs);
         },
         {false, false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString failing = Make(QStringLiteral("failing.rbf"));
        QFile f(failing);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        c.set(failing, EIO, 1);
        for (size_t i = 0; i < c.fails.size(); ++i) {
            SCOPED_TRACE(i);
            errno = 0;
            const bool write = i % 2 == 0;
            const bool ok =
                write ? platform::WriteFileAt(f, 2, "xy", 2) == 2 : platform::SyncFileData(f);
            EXPECT_EQ(!ok, c.fails[i]);
            if (!ok) {
                EXPECT_EQ(errno, EIO);
            }
        }
        platform::ClearWriteFault();
    }
}

} // namespace
