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

} // namespace
