/*
 * Keeps a per-day text log file open for appending and writes exchange records, line events and
 * notices to it. The check box drives Open and SwitchOff. Write and WriteEvent go through
 * openDayOf, which follows the record's day to another file. append closes the file on any short
 * write; after that, Write and WriteEvent write nothing and notices are queued.
 */
#include "link/logs/ZukLocalLog.h"

#include "link/logs/ExchangeLogText.h"
#include "platform/Cp1251.h"
#include "platform/DateTime.h"
#include "platform/Registry.h"
#include "platform/RegularFile.h"
#include "utils/DateFormat.h"

#include <QDir>
#include <cmath>
#include <limits>

#include <utility>

namespace zuk {

ZukLocalLog::ZukLocalLog(QString folder, std::function<double()> now)
    : folder_(std::move(folder)), now_(std::move(now))
{
    if (!now_)
        now_ = [] { return platform::Now(); };
}

QString ZukLocalLog::FileNameFor(double dateTime)
{
    return QStringLiteral("ZUKInterface_") +
           utils::FormatDateTime(QStringLiteral("yyyymmdd"), dateTime) + QStringLiteral(".log");
}

bool ZukLocalLog::Open()
{
    if (!openPath(QDir(folder_).filePath(FileNameFor(now_())), true))
        return false;
    // Notices queued while the log was closed are taken and cleared, so each is written once. The
    // open state is checked again at the end because a failed append closes the file.
    const QStringList notices = std::exchange(pendingNotices_, {});
    for (const QString& text : notices)
        append(LocalLogNoticeText(now_(), text));
    return file_.isOpen();
}

void ZukLocalLog::Notice(const QString& text)
{
    if (file_.isOpen())
        append(LocalLogNoticeText(now_(), text));
    else
        pendingNotices_ << text;
}

bool ZukLocalLog::openPath(const QString& path, bool create)
{
    file_.close();
    path_ = path;
    // NaN equals no day, so the next openDayOf works out the day's path again.
    pathDay_ = std::numeric_limits<double>::quiet_NaN();
    file_.setFileName(path);
    // Only a plain file: a named pipe in the log's place would block the open for good.
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (!(create ? platform::OpenOrMakeRegularFile(file_, mode)
                 : platform::OpenRegularFile(file_, mode)))
        return false;
    // Writing starts at the end so earlier records are kept, and a failed seek closes the file.
    if (!file_.seek(file_.size())) {
        file_.close();
        return false;
    }
    return true;
}

void ZukLocalLog::append(const QString& text)
{
    const QByteArray bytes = platform::ToCp1251(text);
    if (file_.write(bytes) != bytes.size())
        file_.close(); // a log that cannot be written ends silently
}

bool ZukLocalLog::openDayOf(double time)
{
    if (!file_.isOpen())
        return false;
    // Every exchange comes here: the day's file name is made again only for another day.
    const double day = std::trunc(time);
    if (day == pathDay_)
        return true;
    const QString dayPath = QDir(folder_).filePath(FileNameFor(time));
    // A same-day path, as right after Open, stays open and only the day is recorded. Time 45000.75
    // gives day 45000, and later times of that day return at the comparison above.
    if (dayPath != path_ && !openPath(dayPath, true))
        return false;
    pathDay_ = day;
    return true;
}

void ZukLocalLog::Write(const ExchangeRecord& record)
{
    if (!record.request.isEmpty() && openDayOf(record.requestTime))
        append(ExchangeLogText(record));
}

void ZukLocalLog::WriteEvent(double time, const QString& text)
{
    if (openDayOf(time))
        append(LocalLogNoticeText(time, text));
}

void ZukLocalLog::SwitchOff()
{
    if (!file_.isOpen()) {
        const QString path = path_.isEmpty() ? QDir(folder_).filePath(FileNameFor(now_())) : path_;
        // create is false here, so a missing file is not made and nothing is written.
        if (!openPath(path, false))
            return;
    }
    append(LocalLogClosingText(now_()));
    file_.close();
}

void ZukLocalLog::Close()
{
    file_.close();
}

void ZukLocalLog::cbLocalLogClick(bool checked)
{
    // The state is stored before acting, so it is kept even when the file cannot be opened.
    platform::Registry().Write(QStringLiteral("Settings"), QStringLiteral("LocalLog"),
                               checked ? 1 : 0);
    if (checked)
        Open();
    else
        SwitchOff();
}

bool ZukLocalLog::StoredState()
{
    return platform::Registry().ReadBool(QStringLiteral("Settings"), QStringLiteral("LocalLog"),
                                         false);
}

} // namespace zuk
