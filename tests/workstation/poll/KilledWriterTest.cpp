// The events log and a report base written by a process killed with SIGKILL at random
// moments, then started again: after every kill both files open as they are (nothing
// set aside, nothing rebuilt) and every record whose post had returned before the kill
// reads back exactly, in order, with none missing between the oldest kept and the newest.
// (The record being posted may be whole in its slot without the header counting it yet:
// in a full ring it then shows as the oldest until the next post takes its slot.)

#include "components/scada/TRBTable.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/KillRecords.h"

#include "support/EventWait.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <set>

#include <csignal>

namespace {

// The numbers a file holds, in file order, each checked against what it was given.
struct FileNumbers
{
    std::vector<int> numbers;
    bool exact = true;
};

FileNumbers EventsInLog(const QString& folder)
{
    FileNumbers found;
    scada::TRBTable t;
    t.SetFileName(QDir(folder).filePath(ws::kEventLogFileName));
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        const int n = wstest::EventNumber(t.GetStringValue(3));
        const wstest::KillEvent e = wstest::KillEvent::Of(n);
        found.exact = found.exact && n > 0 && t.RecordComplete() &&
                      t.GetStringValue(2) == QString(QLatin1Char(e.tag)) && !t.FieldIsNull(4) &&
                      t.GetFloatValue(4) == e.value && t.GetStringValue(5) == e.comment;
        found.numbers.push_back(n);
    }
    return found;
}

FileNumbers RowsInReport(const QString& folder)
{
    FileNumbers found;
    scada::TRBTable t;
    t.SetFileName(QDir(folder).filePath(wstest::kKillReportName));
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        const int n = wstest::CheckKillRow(t);
        found.exact = found.exact && n > 0;
        found.numbers.push_back(n);
    }
    return found;
}

// Every reported number from the oldest the file keeps on is there, in order, and the
// newest reported is there too; at most the one record being posted is beyond it.
void ExpectKept(FileNumbers file, const std::set<int>& reported, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(file.exact);
    ASSERT_FALSE(file.numbers.empty());
    // A full ring's oldest slot may hold the record whose post the kill cut between its
    // record and its header: whole, but not yet counted as the newest. The next post
    // replaces it.
    if (file.numbers.size() > 1 && file.numbers[0] > file.numbers[1]) {
        EXPECT_EQ(file.numbers[0], *reported.rbegin() + 1);
        file.numbers.erase(file.numbers.begin());
    }
    EXPECT_TRUE(std::is_sorted(file.numbers.begin(), file.numbers.end()))
        << ::testing::PrintToString(file.numbers);
    const std::set<int> inFile(file.numbers.begin(), file.numbers.end());
    EXPECT_EQ(inFile.size(), file.numbers.size()) << "a record twice";
    for (int n : reported)
        if (n >= file.numbers.front()) {
            EXPECT_TRUE(inFile.count(n)) << "record " << n << " lost";
        }
    EXPECT_LE(file.numbers.back(), *reported.rbegin() + 1);
}

} // namespace

TEST(KilledWriter, EveryPostedRecordSurvivesKillsAtRandomMoments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(21);
    std::set<int> events, rows;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(KILL_WRITER_PATH), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted(testing_support::kProgramWaitMs));
        // Kill after a random number of posts, while the writer goes on posting.
        const int posts = std::uniform_int_distribution<int>(1, 40)(random);
        int seen = 0;
        QByteArray output;
        while (seen < posts && writer.waitForReadyRead(testing_support::kProgramWaitMs)) {
            output += writer.readAllStandardOutput();
            seen = int(output.count('\n'));
        }
        ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(testing_support::kProgramWaitMs));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
        output += writer.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("E "))
                events.insert(line.mid(2).toInt());
            else if (line.startsWith("R "))
                rows.insert(line.mid(2).toInt());
        }
        ASSERT_FALSE(events.empty());

        // Nothing was set aside or rebuilt: the workstation finds its log as it was.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.~rb*")}).isEmpty());
        EXPECT_TRUE(ws::IsEventLogFile(QDir(dir.path()).filePath(ws::kEventLogFileName)));
        ExpectKept(EventsInLog(dir.path()), events, "events log");
        if (!rows.empty())
            ExpectKept(RowsInReport(dir.path()), rows, "report base");
        ws::EventLog log;
        EXPECT_EQ(log.Open(dir.path()), ws::EventLogOpening::Opened);
    }
}
