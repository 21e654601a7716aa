/*
 * Tests the session record file and the work session built on it. The record is twenty
 * little-endian bytes: shift, crew, a date as a double, and a running flag. It is replaced through
 * a temporary file and accepted back only when its length and every field are in range.
 * WorkSession runs on the fixture's manual clock. It writes the record at log-in and on polls,
 * refuses a clock set back to an earlier day, reports a garbled file once, and logs in by itself
 * when the identify timer, whose timeout comes from the environment, expires.
 */
#include "workstation/model/WorkSession.h"
#include "platform/DateTime.h"
#include "utils/ui/DialogMode.h"
#include "workstation/model/SessionFile.h"

#include "support/FileBytes.h"
#include "workstation/support/WorkSessionFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace ws;
using wstest::Day;
using wstest::Event;
using wstest::WorkSessionTest;

namespace {

// The fields are laid out in declaration order: four bytes for each integer and eight for the
// date.
TEST(SessionFile, WritesTheTwentyByteLittleEndianRecord)
{
    const TSessionRecord record{3, 7, 45366.5, 1};
    const QByteArray bytes = EncodeSessionRecord(record);
    const QByteArray expected = QByteArray::fromHex("03000000"
                                                    "07000000"
                                                    "00000000d026e640" // 45366.5 as f64
                                                    "01000000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

// Each write replaces the previous record, so the file always holds exactly one record of
// kSessionRecordSize bytes.
TEST(SessionFile, RoundTripsThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kSessionFileName);
    const TSessionRecord records[] = {
        {0, 0, 0.0, 0}, {1, 1, Day + 0.25, 1}, {4, 99, Day + 0.999, 0}, {2, 15, 2.0, 1}};
    for (const TSessionRecord& r : records) {
        ASSERT_TRUE(WriteSessionFile(path, r));
        EXPECT_EQ(QFileInfo(path).size(), kSessionRecordSize);
        const auto back = ReadSessionFile(path);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
    }
    // Replaced through a temporary file: nothing but the record is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{kSessionFileName});
}

// A wrong length or a field out of range makes both decoding and reading refuse, and the read
// flags the file as damaged. The refused cases include shift 5 or -1, crew 100, running 2, a NaN
// date and a date past year 9999.
TEST(SessionFile, ShortLongOrGarbledFilesCountAsNone)
{
    const QByteArray good = EncodeSessionRecord({2, 15, Day, 1});
    // Overwrites bytes at one field's offset in a copy of the good record, so each case breaks
    // exactly one field.
    auto patched = [&](int offset, const QByteArray& with) {
        QByteArray b = good;
        b.replace(offset, with.size(), with);
        return b;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QByteArray nanBytes(8, '\0');
    std::memcpy(nanBytes.data(), &nan, 8);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short", good.left(19)},
        {"long", good + '\0'},
        {"shift 5", patched(0, QByteArray::fromHex("05000000"))},
        {"shift -1", patched(0, QByteArray::fromHex("ffffffff"))},
        {"crew 100", patched(4, QByteArray::fromHex("64000000"))},
        {"running 2", patched(16, QByteArray::fromHex("02000000"))},
        {"date NaN", patched(8, nanBytes)},
        {"date beyond 9999", EncodeSessionRecord({2, 15, 1e9, 1})},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(kSessionFileName);
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeSessionRecord(c.bytes).has_value()) << c.what;
        testsupport::WriteFileBytes(path, c.bytes);
        bool damaged = false;
        EXPECT_FALSE(ReadSessionFile(path, &damaged).has_value()) << c.what;
        EXPECT_TRUE(damaged) << c.what;
    }
    // A missing file gives no record but is not counted as damaged. A good file clears the flag
    // again.
    bool damaged = true;
    EXPECT_FALSE(ReadSessionFile(dir.filePath("missing.dat"), &damaged).has_value());
    EXPECT_FALSE(damaged);
    testsupport::WriteFileBytes(path, good);
    EXPECT_TRUE(ReadSessionFile(path, &damaged).has_value());
    EXPECT_FALSE(damaged);
}

// LoginTimeoutMs uses the environment value only when it parses to a positive integer; otherwise
// it returns 60000.
TEST(LoginTimeout, SixtySecondsUnlessTheTestSettingGivesAPositiveNumber)
{
    // The value is saved here and restored at the end, so other tests see the environment
    // unchanged.
    const QByteArray saved = qgetenv("ZUK_LOGIN_TIMEOUT_MS");
    struct Case
    {
        const char* value; // nullptr: unset
        int ms;
    };
    const Case cases[] = {
        {nullptr, 60000}, {"50", 50}, {"0", 60000}, {"-5", 60000}, {"abc", 60000}};
    for (const Case& c : cases) {
        if (c.value)
            qputenv("ZUK_LOGIN_TIMEOUT_MS", c.value);
        else
            qunsetenv("ZUK_LOGIN_TIMEOUT_MS");
        EXPECT_EQ(LoginTimeoutMs(), c.ms) << (c.value ? c.value : "unset");
    }
    if (saved.isNull())
        qunsetenv("ZUK_LOGIN_TIMEOUT_MS");
    else
        qputenv("ZUK_LOGIN_TIMEOUT_MS", saved);
}

// The first log-in writes a shift-start event and then an operator event, saves the record with
// running 1 and starts polling. A second log-in an hour later only changes the shift and crew.
TEST_F(WorkSessionTest, LogInWritesTheSessionTheEventsAndStartsPollingOnce)
{
    ASSERT_TRUE(session.LogIn("Иванов", 3, 7));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].tag, 'S');
    EXPECT_EQ(events[0].message, "--- Начало смены ---");
    EXPECT_EQ(events[0].value, -128.0);
    EXPECT_EQ(events[1].tag, 'O');
    EXPECT_EQ(events[1].message, "Работает диспетчер Иванов.");
    EXPECT_EQ(events[1].comment, "Смена 3;  Бригада 7");
    // Shift 3 and crew 7 give 3.07: the shift plus the crew in hundredths.
    EXPECT_DOUBLE_EQ(events[1].value, 3.07);
    EXPECT_EQ(session.Current().LoginTime, "10:00:00");
    EXPECT_EQ(session.Current().LoginDate, Day);
    // The record's date is the day plus 10/24, the fixture clock's time of ten o'clock, matching
    // LoginTime.
    EXPECT_EQ(ReadSessionFile(path()), (TSessionRecord{3, 7, Day + 10.0 / 24, 1}));
    EXPECT_TRUE(session.IsPollingStarted());

    clock.advanceMs(3600 * 1000);
    ASSERT_TRUE(session.LogIn("", 4, 99)); // a shift change, empty surname accepted
    EXPECT_EQ(events.back().message, "Работает диспетчер .");
    EXPECT_DOUBLE_EQ(events.back().value, 4.99);
    // The first-log-in and polling callbacks each fire only once across both log-ins.
    EXPECT_EQ(firstLogIns, 1);
    EXPECT_EQ(pollingStarts, 1);
    EXPECT_EQ(ReadSessionFile(path())->Shift, 4);
}

// A garbled file gives one system event. The record is then rewritten with shift and crew 0,
// because they could not be recovered.
TEST_F(WorkSessionTest, AGarbledSessionFileIsReportedOnceAndWrittenAnew)
{
    testsupport::WriteFileBytes(path(), QByteArray("garbage, not a session record"));
    EXPECT_EQ(session.UpdateSession(1), WorkSession::DateCheck::Ok);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tag, 'S');
    EXPECT_EQ(events[0].message, "Файл \"Session.dat\" повреждён и будет записан заново");
    EXPECT_EQ(events[0].comment, "Смена и бригада не восстановлены");
    EXPECT_LE(events[0].message.size(), 80);
    EXPECT_EQ(ReadSessionFile(path()), (TSessionRecord{0, 0, Day + 10.0 / 24, 1}));

    // The file is sound again: the next update, and a missing file, say nothing.
    EXPECT_EQ(session.UpdateSession(1), WorkSession::DateCheck::Ok);
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(session.UpdateSession(1), WorkSession::DateCheck::Ok);
    EXPECT_EQ(events.size(), 1u);
}

// Crew 10 gives 1.1 and crew 1 gives 1.01, so the crew is always divided by a hundred.
TEST_F(WorkSessionTest, EventValueIsShiftPlusCrewHundredths)
{
    const struct
    {
        int shift, crew;
        double value;
    } cases[] = {{2, 15, 2.15}, {3, 7, 3.07},  {0, 0, 0.0},
                 {1, 1, 1.01},  {4, 99, 4.99}, {1, 10, 1.1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LoginEventValue(c.shift, c.crew), c.value) << c.shift << "/" << c.crew;
}

// Only whole days are compared. An earlier time on the same day is accepted, while any earlier day
// is refused with one DateSetBack signal and leaves the file untouched.
TEST_F(WorkSessionTest, DateCheckComparesWholeDaysOnly)
{
    struct Case
    {
        const char* what;
        double stored;
        double now;
        bool accepted;
    };
    const Case cases[] = {
        {"same day, earlier time", Day + 0.9, Day + 0.1, true},
        {"same moment", Day + 0.5, Day + 0.5, true},
        {"next day", Day + 0.9, Day + 1.0, true},
        {"one day before", Day + 0.1, Day - 0.1, false},
        {"a year before", Day, Day - 365, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(kSessionFileName);
        // The record is stored with running 0, so an accepted update can be seen writing running 1
        // and the current time.
        const TSessionRecord stored{2, 15, c.stored, 0};
        ASSERT_TRUE(WriteSessionFile(file, stored));
        clock.set(c.now);
        WorkSession s(file);
        int errors = 0;
        QObject::connect(&s, &WorkSession::DateSetBack, [&](const QString&) { ++errors; });
        const auto result = s.UpdateSession(1);
        EXPECT_EQ(result == WorkSession::DateCheck::Ok, c.accepted) << c.what;
        EXPECT_EQ(errors, c.accepted ? 0 : 1) << c.what;
        if (c.accepted) {
            EXPECT_EQ(ReadSessionFile(file), (TSessionRecord{2, 15, c.now, 1})) << c.what;
        } else {
            EXPECT_EQ(ReadSessionFile(file), stored) << c.what; // nothing written
        }
    }
}

// A poll rewrites the record only when something differs. That is when the stored time is eleven
// minutes old (nine is not enough), the running flag was 0, the stored day differs, or another
// shift logs in. A stored time slightly ahead on the same day is left as it is.
TEST_F(WorkSessionTest, ThePollsRewriteTheFileOnlyWhenItsContentChanges)
{
    const double now = Day + 10.0 / 24;
    const double minute = 1.0 / (24 * 60);
    struct Case
    {
        const char* what;
        TSessionRecord stored;
        bool logIn; // as shift 3, crew 7
        bool rewritten;
    };
    const Case cases[] = {
        {"a minute ago", {2, 15, now - minute, 1}, false, false},
        {"nine minutes ago", {2, 15, now - 9 * minute, 1}, false, false},
        {"a moment later the same day", {2, 15, now + 2 * minute, 1}, false, false},
        {"eleven minutes ago", {2, 15, now - 11 * minute, 1}, false, true},
        {"the last run ended", {2, 15, now - minute, 0}, false, true},
        {"yesterday, just before midnight", {2, 15, Day - minute, 1}, false, true},
        {"another shift logs in", {2, 15, now - minute, 1}, true, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(kSessionFileName);
        ASSERT_TRUE(WriteSessionFile(file, c.stored));
        WorkSession s(file);
        if (c.logIn)
            ASSERT_TRUE(s.LogIn("Петров", 3, 7)) << c.what;
        else
            ASSERT_EQ(s.UpdateSession(1), WorkSession::DateCheck::Ok) << c.what;
        const TSessionRecord expected =
            c.rewritten ? TSessionRecord{c.logIn ? 3 : 2, c.logIn ? 7 : 15, now, 1} : c.stored;
        EXPECT_EQ(ReadSessionFile(file), expected) << c.what;
    }
}

// The stored date is a day ahead. Log-in then fails before any event, polling or first-log-in
// callback, and a single message shows both dates.
TEST_F(WorkSessionTest, DateSetBackAtLogInStopsBeforeEventsAndPollingAndSaysItOnce)
{
    store({2, 15, Day + 1, 1});
    EXPECT_FALSE(session.LogIn("Петров", 1, 1));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(firstLogIns, 0);
    EXPECT_EQ(pollingStarts, 0);
    EXPECT_EQ(dateErrors, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].contains("Непорядок с датами !!! | Текущая системная дата ПЭВМ 15.03.2024"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("а дата последней работы АРМа 16.03.2024."));
    // The orderly stop that follows writes the session with 0: quietly refused.
    EXPECT_EQ(session.UpdateSession(0), WorkSession::DateCheck::DateSetBack);
    EXPECT_EQ(dateErrors, 1);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(ReadSessionFile(path()), (TSessionRecord{2, 15, Day + 1, 1}));
}

// Closing without a log-in writes running 0 with the current time and the stored shift and crew.
TEST_F(WorkSessionTest, ClosingBeforeAnyLogInKeepsTheStoredShiftAndCrew)
{
    store({2, 15, Day - 3, 1});
    clock.advanceMs(5000);
    ASSERT_EQ(session.UpdateSession(0), WorkSession::DateCheck::Ok);
    EXPECT_EQ(ReadSessionFile(path()), (TSessionRecord{2, 15, clock.now(), 0}));
}

// When the identify timer expires, the session logs in automatically with the stored shift and
// crew. A missing or garbled file gives 0 and 0. The timer stops and polling starts.
TEST_F(WorkSessionTest, AutomaticLogInTakesTheStoredShiftAndCrew)
{
    struct Case
    {
        const char* what;
        QByteArray file; // empty: no file
        int shift, crew;
    };
    const Case cases[] = {
        {"stored", EncodeSessionRecord({2, 15, Day - 1, 0}), 2, 15},
        {"no file", {}, 0, 0},
        {"garbled", EncodeSessionRecord({2, 15, Day - 1, 0}).left(12), 0, 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(kSessionFileName);
        if (!c.file.isEmpty())
            testsupport::WriteFileBytes(file, c.file);
        WorkSession s(file);
        std::vector<Event> got;
        s.WriteEvent = [&](QChar tag, const QString& m, const QString& cm, double v) {
            got.push_back({tag, m, cm, v});
        };
        // The timer handler is called directly right after the timer starts, so no event loop is
        // needed.
        s.StartIdentifyTimer();
        s.IdentifyTimerTimer();
        EXPECT_FALSE(s.IdentifyTimerActive()) << c.what;
        EXPECT_TRUE(s.IsPollingStarted()) << c.what;
        // A garbled file is reported before the log-in's two events.
        const bool garbled = c.file.size() > 0 && c.file.size() != kSessionRecordSize;
        ASSERT_EQ(got.size(), garbled ? 3u : 2u) << c.what;
        if (garbled) {
            EXPECT_EQ(got[0].message, DamagedSessionFileMessage());
        }
        EXPECT_EQ(got.back().message, "Работает диспетчер <...>.") << c.what;
        EXPECT_EQ(got.back().comment, LoginEventComment(c.shift, c.crew)) << c.what;
        EXPECT_EQ(ReadSessionFile(file), (TSessionRecord{c.shift, c.crew, clock.now(), 1}))
            << c.what;
    }
}

// With a 30 ms timeout from the environment, the event loop runs until PollingStarted fires or
// five seconds pass. The automatic dispatcher then takes the stored shift 3 and crew 4.
TEST_F(WorkSessionTest, PollingStartsByItselfAfterTheShortenedTimeout)
{
    store({3, 4, Day - 1, 0});
    qputenv("ZUK_LOGIN_TIMEOUT_MS", "30");
    WorkSession s(path());
    // The variable is read when the session is constructed, so it can be unset right away while
    // IdentifyInterval still reports 30.
    qunsetenv("ZUK_LOGIN_TIMEOUT_MS");
    EXPECT_EQ(s.IdentifyInterval(), 30);
    QEventLoop loop;
    QObject::connect(&s, &WorkSession::PollingStarted, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    s.StartIdentifyTimer();
    loop.exec();
    EXPECT_TRUE(s.IsPollingStarted());
    EXPECT_EQ(s.Current().Dispatcher, kAutoLoginSurname);
    EXPECT_EQ(s.Current().Shift, 3);
    EXPECT_EQ(s.Current().Crew, 4);
}

} // namespace
