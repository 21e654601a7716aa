// Data files are opened only when they are plain files: a named pipe in a file's place
// is refused at once, as an unreadable file, instead of blocking the open for good.

#include "support/NamedPipe.h"

#include "platform/DbfTable.h"
#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::MakeNamedPipe;
using testsupport::ReturnsWithin;

namespace {

// Fixture that gives each test its own temporary folder, removed with the fixture, so the pipes
// and files one test makes never meet another test's.
class RegularFileTest : public ::testing::Test
{
protected:
    // If the temporary folder could not be made, every path below would point nowhere, so ASSERT
    // stops the test at once.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Makes a named pipe under the given name in the test folder and returns its path. A failed
    // make is only recorded with EXPECT and the path is still returned, so the test runs on and
    // its own checks fail too.
    QString PipeAt(const char* name)
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(MakeNamedPipe(path));
        return path;
    }
    QTemporaryDir dir_;
};

// Each case is opened twice, once through a QFile and once as a bare descriptor, and both routes
// must agree. Only the plain file holding "abc" opens. A pipe, a folder and a missing name are
// each refused with a reason.
TEST_F(RegularFileTest, OnlyAPlainFileOpens)
{
    const QString plain = dir_.filePath("plain.dat");
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(plain, "abc"));
    const QString pipe = PipeAt("pipe.dat");
    // A folder in the file's place is a third kind of path: neither a plain file nor a pipe.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.dat"));
    struct Case
    {
        QString path;
        QIODevice::OpenMode mode;
        bool opens;
    } cases[] = {
        {plain, QIODevice::ReadOnly, true},
        {plain, QIODevice::ReadWrite, true},
        {pipe, QIODevice::ReadOnly, false},
        {pipe, QIODevice::ReadWrite, false},
        {dir_.filePath("folder.dat"), QIODevice::ReadOnly, false},
        {dir_.filePath("none.dat"), QIODevice::ReadOnly, false},
    };
    for (const Case& c : cases) {
        // The loop body is shared by all cases, so SCOPED_TRACE adds the path to any failure
        // message.
        SCOPED_TRACE(c.path.toStdString());
        bool opened = false;
        QByteArray read;
        QString why;
        // The same as a bare descriptor.
        int fd = -1;
        // The four zeroed bytes hold the three bytes read plus a terminator, so QByteArray(bare)
        // below sees a NUL-ended "abc".
        char bare[4] = {};
        QString bareWhy;
        // ReturnsWithin fails the case if the lambda does not come back in time. An open that
        // waited on the pipe for a writer would be caught here instead of hanging the test run.
        EXPECT_TRUE(ReturnsWithin(c.path, [&] {
            QFile file(c.path);
            opened = platform::OpenRegularFile(file, c.mode, &why);
            if (opened)
                read = file.readAll();
            fd = platform::OpenRegularDescriptor(c.path, c.mode, &bareWhy);
            if (fd >= 0) {
                // Four bytes are asked for but the file holds three, so a plain file gives exactly
                // 3.
                EXPECT_EQ(::read(fd, bare, sizeof bare), 3);
                ::close(fd);
            }
        }));
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(fd >= 0, c.opens);
        // IsRegularFile is true only for the plain path; the folder, the pipe and the missing name
        // all give false.
        EXPECT_EQ(platform::IsRegularFile(c.path), c.path == plain);
        if (c.opens) {
            EXPECT_EQ(read, QByteArray("abc"));
            EXPECT_EQ(QByteArray(bare), QByteArray("abc"));
        } else {
            // Both routes must give a reason when they refuse a path.
            EXPECT_FALSE(why.isEmpty());
            EXPECT_FALSE(bareWhy.isEmpty());
        }
    }
}

TEST_F(RegularFileTest, APipeForTheSettingsFileReadsAsAnUnreadableOne)
{
    const QString path = PipeAt("Norvell.ini");
    QString value;
    // The settings reader meets a pipe where the settings file should be. It must return the
    // caller's default within the time limit instead of blocking.
    EXPECT_TRUE(ReturnsWithin(path, [&] {
        value = platform::IniFile(path).ReadString(
            QStringLiteral("General"), QStringLiteral("RequPeriod"), QStringLiteral("default"));
    }));
    EXPECT_EQ(value, QStringLiteral("default"));
}

TEST_F(RegularFileTest, APipeForATableIsRefusedAsUnreadable)
{
    for (const char* name : {"SILAGES.DBF", "LAVALIER.DBF"}) {
        SCOPED_TRACE(name);
        const QString path = PipeAt(name);
        QString error;
        EXPECT_TRUE(ReturnsWithin(path, [&] {
            // Open throws DbfError for a refused table, and its text is kept for the check after
            // the lambda. If nothing is thrown, error stays empty and the check below fails.
            try {
                platform::DbfTable::Open(path);
            } catch (const platform::DbfError& e) {
                error = QString::fromUtf8(e.what());
            }
        }));
        // Each table name must get the pipe-specific wording, not just some generic failure.
        EXPECT_TRUE(error.contains(QStringLiteral("на месте файла стоит канал")))
            << error.toStdString();
    }
}

// A file that is written (a log) is made when missing; a named pipe, which an open for
// writing would wait on for a reader, is refused at once and left as it is.
TEST_F(RegularFileTest, AWrittenFileIsMadeWhenMissingButNeverAPipe)
{
    const QString plain = dir_.filePath("plain.log");
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(plain, "abc"));
    const QString pipe = PipeAt("pipe.log");
    struct Case
    {
        QString path;
        QIODevice::OpenMode mode;
        bool opens;
        QByteArray after; // the file's bytes after writing "de"
    } cases[] = {
        {plain, QIODevice::WriteOnly | QIODevice::Append, true, "abcde"},
        {plain, QIODevice::WriteOnly | QIODevice::Truncate, true, "de"},
        {dir_.filePath("new.log"), QIODevice::WriteOnly | QIODevice::Append, true, "de"},
        {pipe, QIODevice::WriteOnly | QIODevice::Append, false, {}},
        {pipe, QIODevice::ReadWrite, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        bool opened = false;
        QString why;
        EXPECT_TRUE(ReturnsWithin(c.path, [&] {
            QFile file(c.path);
            // The missing new.log is created, but a pipe is refused in both write modes.
            opened = platform::OpenOrMakeRegularFile(file, c.mode, &why);
            if (opened) {
                EXPECT_EQ(file.write("de"), 2);
            }
        }));
        EXPECT_EQ(opened, c.opens);
        if (c.opens) {
            // Append keeps "abc" and adds "de", giving "abcde". Truncate drops the old bytes,
            // giving "de". The newly made file holds only "de".
            EXPECT_EQ(testsupport::ReadFileBytes(c.path), c.after);
        } else {
            // After a refusal the path must still not be a regular file, so the pipe was not
            // replaced by a plain file.
            EXPECT_FALSE(platform::IsRegularFile(c.path));
        }
    }
}

} // namespace
