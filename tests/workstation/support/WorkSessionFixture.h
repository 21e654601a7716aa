/*
 * Gives each test a session on a file in its own temporary folder, with a manual clock installed
 * as the default, dialogs routed to a list, and the session's event hook, first-log-in hook and
 * two signals recorded or counted; the destructor undoes the global clock and dialog settings.
 */
#pragma once
// A work session on a temporary Session.dat at a manual clock's 15.03.2024 10:00, with
// the events it writes, the messages it shows and its signals counted.

#include "platform/DateTime.h"
#include "utils/ui/DialogMode.h"
#include "workstation/model/SessionFile.h"
#include "workstation/model/WorkSession.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace wstest {

inline const double Day = platform::EncodeDate(2024, 3, 15);

struct Event
{
    QChar tag;
    QString message;
    QString comment;
    double value;
};

class WorkSessionTest : public testing::Test
{
protected:
    // Members start in declaration order, so dir exists before the session takes its file path;
    // 10.0 / 24 of a day sets the clock to 10:00.
    WorkSessionTest() : clock(Day + 10.0 / 24), session(dir.filePath(ws::kSessionFileName))
    {
        platform::SetDefaultClock(&clock);
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { messages << text; });
        session.WriteEvent = [this](QChar tag, const QString& m, const QString& c, double v) {
            events.push_back({tag, m, c, v});
        };
        session.FirstLogIn = [this] { ++firstLogIns; };
        QObject::connect(&session, &ws::WorkSession::PollingStarted, [this] { ++pollingStarts; });
        QObject::connect(&session, &ws::WorkSession::DateSetBack,
                         [this](const QString&) { ++dateErrors; });
    }
    ~WorkSessionTest() override
    {
        // Undoes the global settings so that a later test does not run on this fixture's clock or
        // sink.
        platform::SetDefaultClock(nullptr);
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
    }

    QString path() const { return dir.filePath(ws::kSessionFileName); }
    // Writes the record to the same path the session uses; a failed write fails the test.
    void store(const ws::TSessionRecord& r) { ASSERT_TRUE(ws::WriteSessionFile(path(), r)); }

    QTemporaryDir dir;
    platform::ManualClock clock;
    ws::WorkSession session;
    std::vector<Event> events;
    QStringList messages;
    int firstLogIns = 0;
    int pollingStarts = 0;
    int dateErrors = 0;
};

} // namespace wstest
