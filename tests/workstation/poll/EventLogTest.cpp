// The events log written through EventLog and read back with a table of its own.

#include "workstation/poll/EventLog.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/RBFieldDefs.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "platform/FileWriteFault.h"
#include "platform/IniFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/LongFieldsRBFile.h"
#include "workstation/support/EventRows.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using Row = wstest::DatedEventRow;
using wstest::ReadDatedEventRows;

using testsupport::FileSizeLimit;

class EventLogTest : public ::testing::Test
{
protected:
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 5, 3, 0)};
    QTemporaryDir dir;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SetDefaultClock(&clock);
    }
    void TearDown() override
    {
        platform::ClearWriteFault();
        platform::SetDefaultClock(nullptr);
    }
    QString LogPath() const { return dir.filePath("EventLog.rbf"); }
};

TEST_F(EventLogTest, RowsAreWrittenExactlyAsGiven)
{
    ws::EventLog log;
    ASSERT_EQ(log.Open(dir.path()), ws::EventLogOpening::Created);
    EXPECT_EQ(log.Table().objectName(), "EventsLogTable");

    struct Case
    {
        char tag;
        QString message;
        double value;
        QString comment;
        std::optional<double> stored;
        QString time;
    };
    const std::vector<Case> cases = {
        {'S', "Запуск программы \"Зерноскоп\".", ws::kNoEventValue, "", std::nullopt, "09:05:03"},
        {'A', "Потеря связи с ЗУК №3", -128.99, "Термоподвеска вн.№ 12", std::nullopt, "09:05:04"},
        {'T', "Превышение Tmax в силосе №7", 31.25, "Термоподвеска вн.№ 4", 31.25, "09:05:05"},
        {'I', "Связь восстановлена", -127.5, "", -127.5, "09:05:06"},
        {'O', "Квитирование", 0.0, "", 0.0, "09:05:07"},
        {'T', "Отрицательная", -129.0, "x", -129.0, "09:05:08"},
    };
    for (const Case& c : cases) {
        log.WriteEvent(c.tag, c.message, c.value, c.comment);
        // The writer is left on its newest row.
        EXPECT_EQ(log.Table().FieldByName("MESSAGE")->AsString(), c.message);
        clock.advanceMs(1000);
    }

    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, "01.02.24");
        EXPECT_EQ(rows[i].time, cases[i].time);
        EXPECT_EQ(rows[i].tag, QString(QLatin1Char(cases[i].tag)));
        EXPECT_EQ(rows[i].message, cases[i].message);
        EXPECT_EQ(rows[i].value, cases[i].stored);
        EXPECT_EQ(rows[i].comment, cases[i].comment);
    }
}

TEST_F(EventLogTest, DateAndTimeComeFromOneReadingOfTheClock)
{
    clock.set(platform::EncodeDate(2023, 12, 31) + platform::EncodeTime(23, 59, 59, 999));
    ws::EventLog log;
    log.Open(dir.path());
    log.WriteEvent('S', "Конец года");
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, "31.12.23");
    EXPECT_EQ(rows[0].time, "23:59:59");
}

TEST_F(EventLogTest, LongTextsAreCutToEightyCharacters)
{
    ws::EventLog log;
    log.Open(dir.path());
    const QString longText = QString(100, QChar(u'Ж'));
    log.WriteEvent('O', longText, ws::kNoEventValue, longText);
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].message, QString(80, QChar(u'Ж')));
    EXPECT_EQ(rows[0].comment, QString(80, QChar(u'Ж')));
}

TEST_F(EventLogTest, FullRingOverwritesTheOldestAndKeepsItsSize)
{
    {
        ws::EventLog log;
        log.Open(dir.path());
    }
    EXPECT_EQ(QFileInfo(LogPath()).size(), 48 + 6 * 32 + 500 * 191);
    QFile::remove(LogPath());

    ws::EventLog log(3);
    log.Open(dir.path());
    for (int i = 1; i <= 4; ++i)
        log.WriteEvent('S', QString("Событие %1").arg(i));
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].message, "Событие 2");
    EXPECT_EQ(rows[2].message, "Событие 4");
    EXPECT_EQ(QFileInfo(LogPath()).size(), 48 + 6 * 32 + 3 * 191);
}

TEST_F(EventLogTest, ExistingLogKeepsItsCapacityAndRows)
{
    {
        ws::EventLog log(10);
        log.Open(dir.path());
        log.WriteEvent('S', "Первый запуск");
    }
    ws::EventLog log(20);
    EXPECT_EQ(log.Open(dir.path()), ws::EventLogOpening::Opened);
    EXPECT_EQ(log.Table().GetMaxRecordCount(), 10);
    log.WriteEvent('S', "Второй запуск");
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].message, "Первый запуск");
}

TEST_F(EventLogTest, StrayFileIsSetAsideAndTheLogMadeAnew)
{
    const QByteArray garbage("not a report base at all, just some bytes of text");
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(LogPath(), garbage));
    ws::EventLog log(5);
    EXPECT_EQ(log.Open(dir.path()), ws::EventLogOpening::Replaced);
    log.WriteEvent('S', "Запуск");
    EXPECT_EQ(ReadDatedEventRows(LogPath()).size(), 1u);

    QFile backup(dir.filePath("EventLog.~rb"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), garbage);
}

TEST_F(EventLogTest, EveryIncidentKeepsItsOwnCopyEvenOfAFileThatCannotBeExamined)
{
    // Garbage, then headers whose record size would need 1 GB and then more than 2^31
    // bytes: each start sets the file aside beside the earlier ones and logs on.
    const QList<QByteArray> incidents = {QByteArray("first garbage"),
                                         testsupport::LongFieldsRBFile(16385, 0),
                                         testsupport::LongFieldsRBFile(32769, 0)};
    for (const QByteArray& bytes : incidents) {
        ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(LogPath(), bytes));
        ws::EventLog log(5);
        EXPECT_EQ(log.Open(dir.path()), ws::EventLogOpening::Replaced);
        log.WriteEvent('S', "Запуск");
        EXPECT_EQ(ReadDatedEventRows(LogPath()).size(), 1u);
    }
    const QStringList copies = {"EventLog.~rb", "EventLog.2.~rb", "EventLog.3.~rb"};
    for (int i = 0; i < copies.size(); ++i) {
        QFile copy(dir.filePath(copies[i]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copies[i].toStdString();
        EXPECT_EQ(copy.readAll(), incidents[i]) << copies[i].toStdString();
    }
}

TEST_F(EventLogTest, CapacityIsCutToAYearOfOneEventAMinute)
{
    const struct
    {
        const char* value;
        int capacity;
    } cases[] = {{"2147483647", 527040}, {"527041", 527040}, {"527040", 527040}, {"0", 500}};
    for (const auto& c : cases) {
        QFile f(dir.filePath("Norvell.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[EventsLog]\r\nCapacity=") + c.value + "\r\n");
        f.close();
        const int read = ws::ReadEventLogCapacity(platform::IniFile(dir.filePath("Norvell.ini")));
        EXPECT_EQ(read, c.capacity) << c.value;
        EXPECT_EQ(ws::EventLog(QByteArray(c.value).toInt()).Capacity(), c.capacity) << c.value;
    }
}

TEST_F(EventLogTest, LogWithAnotherFieldListIsRebuiltKeepingItsRows)
{
    {
        // An older layout: a shorter message and no comment.
        scada::TRBFieldDefs defs;
        defs.AddField("DATE", scada::rfString, 8);
        defs.AddField("TIME", scada::rfString, 8);
        defs.AddField("TAG", scada::rfString, 1);
        defs.AddField("MESSAGE", scada::rfString, 40);
        defs.AddField("VALUE", scada::rfDouble);
        ASSERT_TRUE(scada::CreateRBFile(LogPath(), defs, 7, 0));
        scada::TRBTable t;
        t.SetFileName(LogPath());
        t.Open();
        t.Edit();
        t.SetStringValue(0, "31.01.24");
        t.SetStringValue(1, "10:00:00");
        t.SetStringValue(2, "T");
        t.SetStringValue(3, "Старое событие");
        t.SetFloatValue(4, 12.5);
        t.Post();
    }
    ws::EventLog log;
    EXPECT_EQ(log.Open(dir.path()), ws::EventLogOpening::Rebuilt);
    EXPECT_EQ(log.Table().GetMaxRecordCount(), 7);
    log.WriteEvent('I', "Новое событие", ws::kNoEventValue, "Термоподвеска вн.№ 1");

    EXPECT_TRUE(ws::IsEventLogFile(LogPath()));
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].message, "Старое событие");
    EXPECT_EQ(rows[0].value, 12.5);
    EXPECT_EQ(rows[1].comment, "Термоподвеска вн.№ 1");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("EventLog.~rb")));
}

TEST_F(EventLogTest, WriteOnAClosedLogRaisesAndLeavesNoHalfRow)
{
    ws::EventLog log;
    EXPECT_THROW(log.WriteEvent('S', "x"), scada::EDatabaseError);
    log.Open(dir.path());
    log.WriteEvent('S', "После");
    EXPECT_EQ(ReadDatedEventRows(LogPath()).size(), 1u);
}

TEST_F(EventLogTest, FailedPostLeavesNothingForTheNextEvent)
{
    ws::EventLog log;
    log.Open(dir.path());
    bool fail = true;
    log.Table().BeforePost = [&fail](scada::TDataSet*) {
        if (fail)
            throw scada::EDatabaseError("Ошибка при записи в файл базы отчёта!");
    };
    // The event waits in memory, after the log's word of the failure.
    EXPECT_NO_THROW(log.WriteEvent('T', "Не записано", 42.0, "где-то"));
    EXPECT_TRUE(ReadDatedEventRows(LogPath()).empty());
    fail = false;
    // The next event has no value: nothing of the failed one may leak into it.
    log.WriteEvent('S', "Записано");
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].message, "События не записываются в файл \"EventLog.rbf\"");
    EXPECT_EQ(rows[1].message, "Не записано");
    EXPECT_EQ(rows[1].value, 42.0);
    EXPECT_EQ(rows[1].comment, "где-то");
    EXPECT_EQ(rows[2].message, "Записано");
    EXPECT_EQ(rows[2].value, std::nullopt);
    EXPECT_EQ(rows[2].comment, "");
}

// Held events are bounded: beyond the bound the oldest go, and an event counts them first
// when the file takes events again.
TEST_F(EventLogTest, HeldEventsAreBoundedAndTheDroppedOnesCounted)
{
    ws::EventLog log;
    log.Open(dir.path());
    log.SetHeldEventsLimit(3);
    int told = 0;
    log.WritesFailed = [&told](const QString&) { ++told; };
    platform::SetWriteFault(LogPath(), ENOSPC);
    for (int i = 1; i <= 5; ++i)
        log.WriteEvent('O', QStringLiteral("Событие %1").arg(i));
    EXPECT_EQ(log.HeldEventCount(), 3);
    EXPECT_EQ(told, 1);
    platform::ClearWriteFault();
    log.WriteEvent('O', "После");
    EXPECT_EQ(log.HeldEventCount(), 0);
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    std::vector<QString> messages;
    for (const Row& r : rows)
        messages.push_back(r.message);
    EXPECT_EQ(messages,
              (std::vector<QString>{"Потеряно событий, не записанных в файл \"EventLog.rbf\"",
                                    "Событие 4", "Событие 5", "После"}));
    ASSERT_FALSE(rows.empty());
    // The word of the failure and the first three events went for room.
    EXPECT_EQ(rows[0].value, 4.0);
    EXPECT_EQ(rows[0].tag, "S");
}

// The disk fails the sync of the header that counts the event (strace's
// inject=fdatasync:error=EIO:when=2 on the workstation): the event waits in memory and
// is in the log exactly once when the log takes writes again.
TEST_F(EventLogTest, AnEventWhoseHeaderSyncFailsIsWrittenOnce)
{
    ws::EventLog log;
    log.Open(dir.path());
    log.WriteEvent('S', "Запуск");
    platform::SetSyncFault(LogPath(), EIO, 1); // the record's sync passes
    const QString lost = QStringLiteral("Нет связи с устройством №1");
    log.WriteEvent('A', lost);
    EXPECT_GT(log.HeldEventCount(), 0);
    const auto count = [&] {
        const std::vector<Row> rows = ReadDatedEventRows(LogPath());
        return std::count_if(rows.begin(), rows.end(),
                             [&](const Row& r) { return r.message == lost; });
    };
    EXPECT_EQ(count(), 0) << "held, so not in the file";
    EXPECT_TRUE(log.WriteHeldEvents());
    EXPECT_EQ(log.HeldEventCount(), 0);
    EXPECT_EQ(count(), 1);
    log.WriteEvent('S', "Дальше");
    EXPECT_EQ(count(), 1);
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().message, "Дальше");
}

// A full log whose disk fails an event half-way (the sync of its row, or of the header
// that counts it): the row went into the oldest event's slot, and the log reads as
// before, from that oldest event, until the held event is written, once, in its turn.
TEST_F(EventLogTest, AFullLogThatFailsAnEventStillReadsFromItsOldestEvent)
{
    const struct
    {
        const char* name;
        int syncsBefore; // of the event's two syncs, the failing one
    } cases[] = {{"the row's sync fails", 0}, {"the header's sync fails", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LogPath());
        ws::EventLog log(3);
        log.Open(dir.path());
        for (int i = 1; i <= 4; ++i) {
            clock.advanceMs(60'000);
            log.WriteEvent('S', QStringLiteral("Событие %1").arg(i));
        }
        // Each row's time and message, oldest first.
        const auto timedMessages = [&] {
            std::vector<QString> rows;
            for (const Row& r : ReadDatedEventRows(LogPath()))
                rows.push_back(r.time + QLatin1Char(' ') + r.message);
            return rows;
        };
        const std::vector<QString> before = timedMessages();
        ASSERT_EQ(before.size(), 3u);
        ASSERT_TRUE(before.front().endsWith("Событие 2"));

        platform::SetSyncFault(LogPath(), EIO, c.syncsBefore);
        clock.advanceMs(60'000);
        const QString failed = QStringLiteral("Нет связи с устройством №1");
        log.WriteEvent('A', failed);
        EXPECT_EQ(log.HeldEventCount(), 2) << "the event, after the word of the failure";
        EXPECT_EQ(timedMessages(), before);

        EXPECT_TRUE(log.WriteHeldEvents());
        std::vector<QString> messages;
        for (const Row& r : ReadDatedEventRows(LogPath()))
            messages.push_back(r.message);
        EXPECT_EQ(messages,
                  (std::vector<QString>{
                      "Событие 4", "События не записываются в файл \"EventLog.rbf\"", failed}));
        log.Close();
    }
}

// The log removed while the disk is full: it cannot be made again until the disk takes
// writes (here a file size limit below the log's size, SIGXFSZ ignored, as a process
// test runs the program). When it is made, its event says why: the file was removed,
// not that the table was closed meanwhile.
TEST_F(EventLogTest, ALogRemadeAfterTheDiskTakesWritesAgainSaysWhy)
{
    ws::EventLog log(5);
    log.Open(dir.path());
    log.WriteEvent('S', "Запуск");
    ASSERT_TRUE(QFile::remove(LogPath()));
    {
        FileSizeLimit full(256); // below the 48 + 6 * 32 + 5 * 191 bytes of the log
        log.WriteEvent('O', "На полном диске");
        EXPECT_FALSE(QFileInfo::exists(LogPath()));
        log.WriteEvent('O', "Ещё на полном диске");
    }
    EXPECT_GT(log.HeldEventCount(), 0);
    EXPECT_TRUE(log.WriteHeldEvents());
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    const auto remade = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
        return r.message == "Файл \"EventLog.rbf\" пропал и создан заново";
    });
    ASSERT_NE(remade, rows.end());
    EXPECT_EQ(remade->comment, "Файл удалён");
    for (const char* message : {"На полном диске", "Ещё на полном диске"})
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const Row& r) { return r.message == message; }),
                  1)
            << message;
}

// A log damaged while the disk is full is set aside, and the new one cannot be made until
// the disk takes writes: the event then names the copy and the damage.
TEST_F(EventLogTest, ALogSetAsideOnAFullDiskIsToldAsDamagedWhenMade)
{
    ws::EventLog log(5);
    log.Open(dir.path());
    log.WriteEvent('S', "Запуск");
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(LogPath(), QByteArray(300, 'x')));
    {
        FileSizeLimit full(256);
        log.WriteEvent('O', "На полном диске");
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("EventLog.~rb")));
        log.WriteEvent('O', "Ещё на полном диске");
    }
    EXPECT_TRUE(log.WriteHeldEvents());
    const std::vector<Row> rows = ReadDatedEventRows(LogPath());
    const auto remade = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
        return r.message ==
               "Файл \"EventLog.rbf\" повреждён и создан заново, копия \"EventLog.~rb\"";
    });
    ASSERT_NE(remade, rows.end());
    EXPECT_EQ(remade->comment, "Файл \"EventLog.rbf\" не является файлом базы отчёта");
}

TEST(EventLogCapacity, ReadFromTheSettingsFile)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* text;
        int capacity;
    };
    const Case cases[] = {{"", 500},
                          {"[EventsLog]\nCapacity=200\n", 200},
                          {"[EventsLog]\nCapacity=0\n", 500},
                          {"[EventsLog]\nCapacity=-3\n", 500}};
    for (const Case& c : cases) {
        const QString path = dir.filePath("Norvell.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        EXPECT_EQ(ws::ReadEventLogCapacity(platform::IniFile(path)), c.capacity) << c.text;
    }
}

} // namespace
