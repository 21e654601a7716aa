// A writer for the crash tests: appends events to the workstation's events log and rows
// to a report base in a folder, as fast as it can, and after each post has returned says
// so on standard output ("E <n>" or "R <n>"), so the test knows every record that was
// complete before it killed this process. Started again, it goes on from the newest
// event it finds.
//
//   kill-writer <folder>

#include "components/scada/TRBTable.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/KillRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);

    ws::EventLog log(wstest::kKillLogCapacity);
    log.Open(folder);
    int next = 1;
    if (log.Table().GetRecordCount() > 0) {
        log.Table().Last();
        next = wstest::EventNumber(log.Table().GetStringValue(3)) + 1;
    }

    scada::TRBTable report;
    report.SetFileName(QDir(folder).filePath(wstest::kKillReportName));
    if (!QFile::exists(report.FileName())) {
        wstest::AddKillReportFields(report.RBFieldDefs());
        report.CreateTable(wstest::kKillReportCapacity, 0);
    }
    report.Open();

    for (int n = next;; ++n) {
        const wstest::KillEvent e = wstest::KillEvent::Of(n);
        log.WriteEvent(e.tag, e.message, e.value, e.comment);
        std::printf("E %d\n", n);
        std::fflush(stdout);
        wstest::WriteKillRow(report, n);
        std::printf("R %d\n", n);
        std::fflush(stdout);
    }
}
