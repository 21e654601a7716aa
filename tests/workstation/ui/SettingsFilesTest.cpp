// The settings file's move out of the system folder, single keys and form positions.

#include "workstation/ui/SettingsFiles.h"
#include "platform/IniFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// The file's bytes, or "<missing>" where there is no file.
QByteArray ReadText(const QString& path)
{
    // Returning the "<missing>" marker lets the table compare a file that is absent as an ordinary
    // value, different from any content a row writes.
    return QFile::exists(path) ? testsupport::ReadFileBytes(path) : QByteArray("<missing>");
}

} // namespace

// Each row sets up which copies exist before the call and pins three outcomes: the result, the
// local file's content and whether the system file is left behind.
TEST(CopyIniFromSystemFolder, Table)
{
    struct Case
    {
        const char* what;
        bool inSystem;
        bool inLocal;
        // False points the local folder at a "gone" subfolder that is never created, so writing
        // there fails even when the test runs as root.
        bool localFolderExists;
        // In every row this is true exactly when a local file exists afterwards, whichever copy it
        // came from.
        bool result;
        const char* localAfter; // content of the local file afterwards
        // The system copy survives only in the failing row; every successful run and the "none"
        // row leave no system file.
        bool systemAfter;
    } cases[] = {
        {"only the system copy: moved", true, false, true, true, "system", false},
        {"both: the local one kept, the old one deleted", true, true, true, true, "local", false},
        {"only the local one", false, true, true, true, "local", false},
        {"none", false, false, true, false, "<missing>", false},
        {"copy fails: the old one is kept", true, false, false, false, "<missing>", true},
    };
    for (const Case& c : cases) {
        // Fresh folders for each row keep one row's files from changing the next row's outcome.
        QTemporaryDir system, work;
        // A local folder that does not exist makes the copy fail (permissions do not
        // stop a test run as root).
        const QString localDir = c.localFolderExists ? work.path() : work.filePath("gone");
        // The system and local names differ in letter case; the first row expects text written
        // under the system name to be found under the local name.
        const QString systemIni = QDir(system.path()).filePath(QStringLiteral("NORVELL.INI"));
        const QString localIni = QDir(localDir).filePath(QStringLiteral("Norvell.ini"));
        if (c.inSystem)
            testsupport::WriteFileBytes(systemIni, "system");
        if (c.inLocal)
            testsupport::WriteFileBytes(localIni, "local");
        EXPECT_EQ(CopyIniFromWindowsDir(system.path(), localDir), c.result) << c.what;
        EXPECT_EQ(ReadText(localIni), QByteArray(c.localAfter)) << c.what;
        EXPECT_EQ(QFile::exists(systemIni), c.systemAfter) << c.what;
    }
}

TEST(CopyIniFromSystemFolder, NoSystemFolderOrTheSameFolder)
{
    QTemporaryDir local;
    const QString localIni = QDir(local.path()).filePath(QStringLiteral("Norvell.ini"));
    // With no system folder and no local file the call fails; the same call succeeds once a local
    // file exists, so the result follows the local copy.
    EXPECT_FALSE(CopyIniFromWindowsDir(QString(), local.path()));
    testsupport::WriteFileBytes(localIni, "local");
    EXPECT_TRUE(CopyIniFromWindowsDir(QString(), local.path()));
    // The system folder being the current one must not delete the only copy.
    EXPECT_TRUE(CopyIniFromWindowsDir(local.path(), local.path()));
    // The local file still holds its own text after being treated as its own system copy.
    EXPECT_EQ(ReadText(localIni), QByteArray("local"));
}

TEST(SystemFolder, FromTheEnvironment)
{
    // The folder comes verbatim from ZUK_SYSTEM_DIR; with the variable unset the result is an
    // empty string.
    qputenv("ZUK_SYSTEM_DIR", "/opt/zuk/system");
    EXPECT_EQ(SystemFolder(), QStringLiteral("/opt/zuk/system"));
    // Unsetting the variable keeps the value from leaking into later tests in the same process.
    qunsetenv("ZUK_SYSTEM_DIR");
    EXPECT_EQ(SystemFolder(), QString());
}

TEST(SettingsKeys, IntegerAndBool)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Norvell.ini"));
    ASSERT_TRUE(
        WriteIniInteger(QStringLiteral("General"), QStringLiteral("RequPeriod"), 20000, ini));
    ASSERT_TRUE(WriteIniBool(QStringLiteral("General"), QStringLiteral("DetalReport"), true, ini));
    // Reading back through platform::IniFile checks the stored text itself: integers as decimal
    // digits, true as "1".
    const platform::IniFile file(ini);
    EXPECT_EQ(file.ReadString(QStringLiteral("General"), QStringLiteral("RequPeriod"), {}),
              QStringLiteral("20000"));
    EXPECT_EQ(file.ReadString(QStringLiteral("General"), QStringLiteral("DetalReport"), {}),
              QStringLiteral("1"));
}

TEST(FormPosition, DefaultsThenRoundTrip)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Norvell.ini"));
    QWidget form;
    form.setObjectName(QStringLiteral("ReportForm"));
    // The file has no "ReportForm" section yet, so the given defaults of left 10, top 20, width
    // 300 and height 200 are applied.
    LoadFormPosition(form, 10, 20, 300, 200, ini);
    EXPECT_EQ(form.geometry().size(), QSize(300, 200));
    EXPECT_EQ(form.pos(), QPoint(10, 20));

    form.move(40, 50);
    form.resize(320, 240);
    // Values are stored under a section named by the widget's objectName, with the keys Left, Top,
    // Width and Height.
    ASSERT_TRUE(SaveFormPosition(form, ini));
    const platform::IniFile file(ini);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Left"), 0), 40);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Top"), 0), 50);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Width"), 0), 320);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Height"), 0), 240);

    QWidget again;
    again.setObjectName(QStringLiteral("ReportForm"));
    // Stored values take precedence, so these defaults of 0, 0, 100 and 100 are ignored.
    LoadFormPosition(again, 0, 0, 100, 100, ini);
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(again.size(), QSize(320, 240));
}
