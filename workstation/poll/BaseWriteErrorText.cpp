/*
 * Builds the fatal write-error message. A file whose name part equals kEventLogFileName, ignoring
 * case, is called the events log, and any other file the report base. The text names the file's
 * path and the system's text for the error code.
 */
#include "workstation/poll/BaseWriteErrorText.h"

#include "components/scada/DatabaseError.h"
#include "platform/SystemErrorText.h"
#include "workstation/poll/EventLog.h"

#include <QDir>
#include <QFileInfo>

namespace ws {

QString BaseWriteErrorText(const scada::EFileWriteError& error)
{
    // Only the name part is compared, so the log is recognised in any directory and in any letter
    // case.
    const bool eventsLog =
        QFileInfo(error.FileName()).fileName().compare(kEventLogFileName, Qt::CaseInsensitive) == 0;
    const QString what =
        eventsLog ? QStringLiteral("файл журнала событий") : QStringLiteral("файл базы отчёта");
    // The path is shown with the platform's native separators, and the reason comes from the
    // error's system code.
    return QStringLiteral("Не удаётся записать %1\n%2:\n%3.\nРабота программы будет завершена.")
        .arg(what, QDir::toNativeSeparators(error.FileName()),
             platform::SystemErrorText(error.SystemError()));
}

} // namespace ws
