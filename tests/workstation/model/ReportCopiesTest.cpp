// Names of saved report copies, their parsing back and the copying of the pair.

#include "workstation/model/ReportCopies.h"
#include "components/scada/RBFormat.h"
#include "platform/DateTime.h"
#include "support/FileBytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

// Both copy names share one hex stamp of the save time and a day-month-year and hour-minute
// suffix. Parsing the TLmax name must lead back to the same Tmax path.
TEST(ReportCopyNames, BuiltFromTheSaveTime)
{
    const double t = platform::FromQDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    const ReportCopyPair pair = MakeReportCopyNames(QStringLiteral("/data/Reports"), t);
    // The expected stamp is RBTimeStamp of the save time, written as eight upper-case hex digits
    // padded with zeros on the left. The test therefore follows whatever RBTimeStamp returns
    // instead of a fixed value.
    const QString stamp =
        QStringLiteral("%1").arg(scada::RBTimeStamp(t), 8, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(pair.TmaxPath(), "/data/Reports/Tmax_" + stamp + "_13-12-26_09-30.rbf");
    EXPECT_EQ(pair.TLmaxPath(), "/data/Reports/TLmax_" + stamp + "_13-12-26_09-30.rbf");
    EXPECT_EQ(pair.TimeText(), QStringLiteral("13/12/26 09:30"));
    EXPECT_EQ(ParseReportCopyName(pair.TLmaxPath())->TmaxPath(), pair.TmaxPath());
}

// Only the file name decides. A folder whose name looks like a copy name is refused, and a folder
// with underscores in it is kept as it stands.
TEST(ReportCopyNames, ParsedFromTheFileNameOnly)
{
    struct Case
    {
        const char* path;
        const char* tmax; // empty: refused
    } cases[] = {
        {"/d/Reports/Tmax_5F3A21C0_07-03-05_14-30.rbf",
         "/d/Reports/Tmax_5F3A21C0_07-03-05_14-30.rbf"},
        {"/d/Reports/TLmax_5F3A21C0_07-03-05_14-30.rbf",
         "/d/Reports/Tmax_5F3A21C0_07-03-05_14-30.rbf"},
        {"/my_plant/old_copies/TLmax_5F3A21C0_07-03-05_14-30.rbf",
         "/my_plant/old_copies/Tmax_5F3A21C0_07-03-05_14-30.rbf"},
        {"/d/Reports/Tmax.rbf", ""},
        {"/d/Reports/EventLog.rbf", ""},
        {"/d/Reports/Tmax_5F3A21C0_07-03-05.rbf", ""},
        {"/d/Reports/Tmax_5F3A21CX_07-03-05_14-30.rbf", ""},
        {"/d/Tmax_5F3A21C0_07-03-05_14-30.rbf/Other.rbf", ""},
        {"/d/Reports/Tmin_5F3A21C0_07-03-05_14-30.rbf", ""},
    };
    for (const Case& c : cases) {
        const auto pair = ParseReportCopyName(QString::fromUtf8(c.path));
        // An empty expected string marks a path the parser must refuse. Its first character is
        // tested because the field is a C string.
        if (*c.tmax == 0) {
            EXPECT_FALSE(pair.has_value()) << c.path;
            continue;
        }
        ASSERT_TRUE(pair.has_value()) << c.path;
        EXPECT_EQ(pair->TmaxPath(), QString::fromUtf8(c.tmax));
        // Every accepted case has the suffix 07-03-05_14-30, so the shown time is read from the
        // name in day/month/year order.
        EXPECT_EQ(pair->TimeText(), QStringLiteral("07/03/05 14:30"));
    }
}

TEST(CopyReportPair, BothFilesCopiedAndChecked)
{
    QTemporaryDir dir;
    const QString tmax = dir.filePath("Tmax.rbf"), tlmax = dir.filePath("TLmax.rbf");
    testsupport::WriteFileBytes(tmax, QByteArray(5000, 'a'));
    testsupport::WriteFileBytes(tlmax, QByteArray(7000, 'b'));
    QDir(dir.path()).mkdir("Reports");
    const ReportCopyPair pair = MakeReportCopyNames(dir.filePath("Reports"), 46000.25);
    // An old file already at the target name must be overwritten, not kept and not reported as an
    // error.
    testsupport::WriteFileBytes(pair.TmaxPath(), "older"); // replaced
    // An empty returned string means both copies succeeded.
    EXPECT_EQ(CopyReportPair(tmax, tlmax, pair), QString());
    QFile a(pair.TmaxPath()), b(pair.TLmaxPath());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray(5000, 'a'));
    EXPECT_EQ(b.readAll(), QByteArray(7000, 'b'));
}

TEST(CopyReportPair, AFailureNamesTheFileAndLeavesNoHalf)
{
    QTemporaryDir dir;
    const QString tmax = dir.filePath("Tmax.rbf");
    testsupport::WriteFileBytes(tmax, QByteArray(100, 'a'));
    QDir(dir.path()).mkdir("Reports");
    const ReportCopyPair pair = MakeReportCopyNames(dir.filePath("Reports"), 46000.25);
    // The TLmax source is missing. The error must name the TLmax target, and the Tmax copy already
    // made is removed so that neither file of the pair stays on its own.
    const QString error = CopyReportPair(tmax, dir.filePath("missing.rbf"), pair);
    EXPECT_TRUE(error.contains(pair.TLmaxPath())) << error.toStdString();
    EXPECT_FALSE(QFile::exists(pair.TmaxPath()));
    EXPECT_FALSE(QFile::exists(pair.TLmaxPath()));

    // The target folder was never created, so the first copy fails and the error names the Tmax
    // target.
    const ReportCopyPair nowhere = MakeReportCopyNames(dir.filePath("no-such"), 46000.25);
    EXPECT_TRUE(CopyReportPair(tmax, tmax, nowhere).contains(nowhere.TmaxPath()));
}
