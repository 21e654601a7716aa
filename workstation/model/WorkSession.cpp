/*
 * Keeps the session record in step with the session file and the log-in state. UpdateSession reads
 * the file and stops for good once today's date is before the last work. Otherwise it writes back
 * the running flag, now and, after a log-in, the session's shift and crew. LogIn fills the
 * session, runs UpdateSession, then writes its events and, on the first success only, runs
 * FirstLogIn and announces polling. The identification timer ends in an automatic LogIn with the
 * file's shift and crew.
 */
#include "workstation/model/WorkSession.h"

#include "platform/DateTime.h"
#include "utils/DateFormat.h"
#include "utils/Numeric.h"
#include "utils/UserMessage.h"

#include <cmath>

namespace ws {

int LoginTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ZUK_LOGIN_TIMEOUT_MS", &ok);
    // An unset or non-numeric variable leaves ok false; zero or a negative value also gives the
    // default.
    return ok && ms > 0 ? ms : kDefaultLoginTimeoutMs;
}

double LoginEventValue(int shift, int crew)
{
    // Shift 3, crew 7: 3 + 0.07 rounded to two digits gives 3.07.
    return double(utils::RoundToDigits(2, shift + crew / 100.0L));
}

QString LoginEventComment(int shift, int crew)
{
    return QStringLiteral("Смена %1;  Бригада %2").arg(shift).arg(crew);
}

QString DamagedSessionFileMessage()
{
    return QStringLiteral("Файл \"") + kSessionFileName +
           QStringLiteral("\" повреждён и будет записан заново");
}

QString DateSetBackMessage(double today, double lastWork)
{
    const auto dateText = [](double value) {
        return utils::FormatDateTime(QStringLiteral("dd.mm.yyyy"), value);
    };
    return QStringLiteral("Непорядок с датами !!!\nТекущая системная дата ПЭВМ ") +
           dateText(today) + QStringLiteral(",\nа дата последней работы АРМа ") +
           dateText(lastWork) + QStringLiteral(".\nПроверьте правильность системной даты ПЭВМ !");
}

WorkSession::WorkSession(const QString& sessionPath, QObject* parent)
    : QObject(parent), path_(sessionPath)
{
    identifyTimer_.setInterval(LoginTimeoutMs());
    connect(&identifyTimer_, &QTimer::timeout, this, &WorkSession::IdentifyTimerTimer);
}

WorkSession::DateCheck WorkSession::UpdateSession(int running)
{
    // The flag is never cleared, so one failed check makes every later call fail without reading,
    // writing or showing anything.
    if (dateSetBack_)
        return DateCheck::DateSetBack;
    bool damaged = false;
    const std::optional<TSessionRecord> stored = ReadSessionFile(path_, &damaged);
    // Without a readable record, record_ keeps what it held before.
    if (stored)
        record_ = *stored;
    if (damaged && WriteEvent)
        WriteEvent(QLatin1Char('S'), DamagedSessionFileMessage(),
                   QStringLiteral("Смена и бригада не восстановлены"), -128.0);
    const double now = platform::Now();
    // Days are compared whole, so a clock set back within the same day passes.
    if (std::floor(now) < std::floor(record_.LastWork)) {
        dateSetBack_ = true;
        const QString message = DateSetBackMessage(now, record_.LastWork);
        utils::MsgDlg(message, utils::mtError, utils::mbOK);
        Q_EMIT DateSetBack(message);
        return DateCheck::DateSetBack;
    }
    record_.Running = running;
    record_.LastWork = now;
    // Until somebody has logged in, the session holds no shift or crew of its own; the
    // stored ones must survive for the next start's automatic log-in.
    if (hasSession_) {
        record_.Shift = session_.Shift;
        record_.Crew = session_.Crew;
    }
    if (!stored || SessionFileOutdated(*stored, record_))
        WriteSessionFile(path_, record_);
    return DateCheck::Ok;
}

bool WorkSession::LogIn(const QString& surname, int shift, int crew)
{
    const double now = platform::Now();
    session_.Dispatcher = surname;
    session_.Shift = shift;
    session_.Crew = crew;
    session_.LoginDate = std::floor(now);
    session_.LoginTime = utils::FormatDateTime(QStringLiteral("hh:nn:ss"), now);
    hasSession_ = true;
    // hasSession_ is set before this call so that the new shift and crew reach the file.
    if (UpdateSession(1) != DateCheck::Ok)
        return false;

    identifyTimer_.stop();
    if (WriteEvent) {
        WriteEvent(QLatin1Char('S'), QStringLiteral("--- Начало смены ---"), QString(), -128.0);
        WriteEvent(QLatin1Char('O'),
                   QStringLiteral("Работает диспетчер ") + surname + QLatin1Char('.'),
                   LoginEventComment(shift, crew), LoginEventValue(shift, crew));
    }
    Q_EMIT LoggedIn();

    // FirstLogIn runs before the flag is set, and only on the first successful log-in.
    if (!pollingStarted_) {
        if (FirstLogIn)
            FirstLogIn();
        pollingStarted_ = true;
        Q_EMIT PollingStarted();
    }
    return true;
}

void WorkSession::StartIdentifyTimer()
{
    identifyTimer_.start();
}

void WorkSession::IdentifyTimerTimer()
{
    if (const auto stored = ReadSessionFile(path_))
        record_ = *stored;
    identifyTimer_.stop();
    const int shift = record_.Shift;
    const int crew = record_.Crew;
    Q_EMIT AutoLogInStarting(shift, crew);
    // The result is not used; a date set back has already been reported by UpdateSession.
    LogIn(kAutoLoginSurname, shift, crew);
}

} // namespace ws
