// The events log as the workstation finds it at start: "EventLog.rbf" opened (kept,
// rebuilt or set aside and made anew), events written, then read back by a viewer's own
// table. Whatever the file held, the log must open and take events.

#include "components/scada/TRBTable.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReportBaseWalk.h"
#include "workstation/poll/EventLog.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QString folder = fuzz::FreshFolder(QStringLiteral("eventlog"));
    fuzz::WriteFile(QDir(folder).filePath(ws::kEventLogFileName), fuzz::Bytes(data, size));
    ws::EventLog log(8);
    // Whatever the file held, no error may escape: the start-up would end on it.
    log.Open(folder);
    for (int i = 0; i < 3; ++i)
        log.WriteEvent(ws::EventTag::kInfo, QStringLiteral("Событие %1").arg(i), i);
    log.Close();

    // The viewer: every row readable, the newest being the last one written.
    scada::TRBTable viewer;
    viewer.SetFileName(QDir(folder).filePath(ws::kEventLogFileName));
    viewer.Open();
    fuzz::BrowseEveryRecord(viewer);
    viewer.Last();
    if (viewer.GetStringValue(3) != QStringLiteral("Событие 2"))
        std::abort();
    return 0;
}
