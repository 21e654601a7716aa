#pragma once
// The local exchange log: one text file per day, "ZUKInterface_yyyymmdd.log" in the log
// folder, to which every exchange appends its log text while logging is on. Text is
// written in code page 1251. A file that cannot be opened or written ends the logging
// silently; the exchange is never affected.

#include "link/engine/LinkView.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

namespace zuk {

class ZukLocalLog
{
public:
    // now: the current date-time (day count); the default is the platform's clock.
    explicit ZukLocalLog(QString folder, std::function<double()> now = {});

    // "ZUKInterface_yyyymmdd.log" for the date of a date-time.
    static QString FileNameFor(double dateTime);

    // Opens (creating when missing) today's file for appending. False when it cannot.
    bool Open();
    bool IsOpen() const { return file_.isOpen(); }
    // Path of the open file, or of the last one opened (empty before any).
    QString FilePath() const { return path_; }

    // Appends the exchange's log text when a file is open; an exchange of another day
    // moves on to that day's file. A record without a request frame writes nothing.
    void Write(const ExchangeRecord& record);
    // Appends an event of the line (LocalLogNoticeText) when a file is open.
    void WriteEvent(double time, const QString& text);

    // A notice of the program's own (a missing table at start): written at once when the
    // log is open, else when it is next opened. Each notice is written once.
    void Notice(const QString& text);

    // Appends the closing line and closes the file. When no file is open, the last
    // file (today's when none was opened) is opened only when it exists.
    void SwitchOff();
    // At the program's end: the file is closed as it is. The closing line says that
    // logging was switched off, which the end of the program does not do.
    void Close();

    // The "Журнал" check box: stores its state (Settings/LocalLog) and opens the log or
    // switches it off.
    void cbLocalLogClick(bool checked);
    // The stored state of the check box.
    static bool StoredState();

private:
    bool openPath(const QString& path, bool create);
    // With a file open: moves on to the file of the date-time's day. False when none.
    bool openDayOf(double time);
    void append(const QString& text);

    QString folder_;
    std::function<double()> now_;
    QFile file_;
    QString path_;
    // The day (whole part of the date-time) whose file path_ is; NaN: not known.
    double pathDay_ = std::numeric_limits<double>::quiet_NaN();
    QStringList pendingNotices_;
};

} // namespace zuk
