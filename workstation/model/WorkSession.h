#pragma once
// The dispatcher's work session: who works which shift with which crew since when, the
// session file that keeps the last shift and crew and the date of the last work (and so
// notices a system date set back), the log-in with its two events, and the rule that
// polling starts with the first log-in, made by hand or automatically when nobody logs
// in within the identification timeout after start.

#include "workstation/model/SessionFile.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace ws {

// The current work session.
struct TWorkSession
{
    QString Dispatcher;
    int Shift = 0;
    int Crew = 0;
    double LoginDate = 0.0; // day count, date only
    QString LoginTime;      // "hh:nn:ss"
};

// The surname the automatic log-in writes.
inline const QString kAutoLoginSurname = QStringLiteral("<...>");

// The identification timeout in ms: 60 000, or the positive whole number of the
// environment variable ZUK_LOGIN_TIMEOUT_MS (set only by tests and test runs).
constexpr int kDefaultLoginTimeoutMs = 60000;
int LoginTimeoutMs();

// The 'O' event's value and comment: shift 2, crew 15 give 2.15 and "Смена 2;  Бригада 15".
double LoginEventValue(int shift, int crew);
QString LoginEventComment(int shift, int crew);
// The event written when the session file was there but held no sound record.
QString DamagedSessionFileMessage();
// The message shown when today lies before the date of the last work.
QString DateSetBackMessage(double today, double lastWork);

class WorkSession : public QObject
{
    Q_OBJECT
public:
    enum class DateCheck
    {
        Ok,
        DateSetBack // the system date lies before the last work: the program must stop
    };

    explicit WorkSession(const QString& sessionPath = kSessionFileName, QObject* parent = nullptr);

    const TWorkSession& Current() const { return session_; }
    // The record as last read, with the last update's values (zero at start).
    const TSessionRecord& Record() const { return record_; }
    QString SessionPath() const { return path_; }
    bool IsPollingStarted() const { return pollingStarted_; }

    // Reads the session file (a missing, short or garbled one counts as none; a garbled
    // one is reported in the events log before it is written anew), checks
    // today against the date of the last work and rewrites the file with the running
    // flag and now. Before the first log-in the file keeps the stored shift and crew.
    // A date set back writes nothing, shows the error message and emits DateSetBack; the
    // caller stops what it does, and the program runs its orderly stop and exits with 1.
    // Once the date was found set back, later calls write nothing and say so quietly.
    DateCheck UpdateSession(int running);

    // The log-in (the panel's OK): the session, the session file, the events 'S' and
    // 'O'; the first one also starts polling. False when the date check failed (then
    // no event is written and polling does not start).
    bool LogIn(const QString& surname, int shift, int crew);

    // The identification timer: started at the main form's first activation, stopped by
    // any log-in. Its interval is LoginTimeoutMs().
    void StartIdentifyTimer();
    void StopIdentifyTimer() { identifyTimer_.stop(); }
    bool IdentifyTimerActive() const { return identifyTimer_.isActive(); }
    int IdentifyInterval() const { return identifyTimer_.interval(); }
    // The automatic log-in: the stored shift and crew (0 without a session file) under
    // the surname "<...>".
    void IdentifyTimerTimer();

    // The events log (tag, message, comment, value; -128 = no value).
    std::function<void(QChar tag, const QString& message, const QString& comment, double value)>
        WriteEvent;
    // The program's part of the first log-in, run before polling is marked started:
    // enabling the buttons, showing the first screen, restoring the persisted alarms and
    // the first update of the data buses.
    std::function<void()> FirstLogIn;

Q_SIGNALS:
    // The automatic log-in is about to log in with these values (the panel shows them).
    void AutoLogInStarting(int shift, int crew);
    // A log-in has been completed (the panel hides, "Новая смена" is enabled).
    void LoggedIn();
    // The first log-in has been completed: the poll timer may run from now on.
    void PollingStarted();
    // The date check failed; the message has been shown. The program stops in order and
    // exits with code 1.
    void DateSetBack(const QString& message);

private:
    QString path_;
    TWorkSession session_;
    TSessionRecord record_;
    bool pollingStarted_ = false;
    bool hasSession_ = false; // a log-in has set shift and crew
    bool dateSetBack_ = false;
    QTimer identifyTimer_;
};

} // namespace ws
