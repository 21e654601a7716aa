// The files of the running poll taken from under it: a report base or the events log
// replaced by another file moved onto its name (a restore, an editor's save) or removed,
// and an events log the disk refuses. Real files and the real poll path on a fake clock:
// every row and every event written after the change must be in the file the name holds,
// and the events log must say what happened.

#include "platform/DateTime.h"
#include "platform/FileWriteFault.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/support/EventRows.h"
#include "workstation/support/PollFixtures.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace ws;
using namespace wstest;

namespace {

// Rows of a report base as a second table reads them; -1 when it does not open.
int RowCount(const QString& path)
{
    try {
        scada::TRBTable t;
        t.SetFileName(path);
        t.Open();
        return t.GetRecordCount();
    } catch (const std::exception&) {
        return -1;
    }
}

void MoveOnto(const QString& from, const QString& to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()),
              0);
}

// cp file x && mv x file: the same bytes under the name, in another file.
void IdenticalCopy(const QString& path)
{
    const QString copy = path + ".copy";
    ASSERT_TRUE(QFile::copy(path, copy));
    MoveOnto(copy, path);
}

// The same, with the copy's signature garbled before it is moved in.
void DamagedCopy(const QString& path)
{
    const QString copy = path + ".copy";
    ASSERT_TRUE(QFile::copy(path, copy));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write("XY", 2), 2);
    f.close();
    MoveOnto(copy, path);
}

void Removed(const QString& path)
{
    ASSERT_TRUE(QFile::remove(path));
}

bool HasEvent(const std::vector<EventRow>& events, const QString& message)
{
    return std::any_of(events.begin(), events.end(),
                       [&](const EventRow& e) { return e.message == message; });
}

// One object "1" (slot 0) with suspension 12 of 4 sensors on controller 5; every base
// takes a row every few ticks, and the detail base is kept.
class BaseFilesWhilePollingTest : public ::testing::Test
{
protected:
    BaseFilesWhilePollingTest()
        : scene({ObjectSpec(0, {4}, 12)}),
          clock(platform::EncodeDate(2024, 2, 1) + platform::EncodeTime(9, 0, 0, 0))
    {
        platform::SetDefaultClock(&clock);
        settings.TmaxInterval = 2;  // a row every 8th tick
        settings.TlmaxInterval = 1; // a row every 4th tick
        settings.DetalReport = true;
        data.header[5] = 0;
        data.Reading(12, 5, 4, 20.0);
    }
    ~BaseFilesWhilePollingTest() override
    {
        platform::ClearWriteFault();
        core.reset();
        log.reset();
        platform::SetDefaultClock(nullptr);
    }

    void StartCore()
    {
        log = std::make_unique<EventLog>();
        log->Open(scene.Folder());
        log->WritesFailed = [this](const QString& text) { told.push_back(text); };
        core = std::make_unique<PollCore>(scene.Model(), log.get(), settings);
        core->Session = &session;
        core->Start(scene.Folder(), scene.Folder());
        data.Write(scene.DataFilePath());
        core->StartPolling();
        core->DataBusTimer().stop(); // the test ticks, on its own clock
        core->ReportRowWritten = [this](scada::TDataSet* table) { ++rowsWritten[table]; };
    }

    void Tick()
    {
        data.Write(scene.DataFilePath());
        clock.advanceMs(15000);
        core->DataBusTimerTimer();
    }

    QString Path(const QString& name) const { return QDir(scene.Folder()).filePath(name); }
    std::vector<EventRow> Events() const { return ReadEventRows(Path(kEventLogFileName)); }

    // The table of each base file.
    scada::TRBTable* TableOf(const QString& name)
    {
        if (name == kTmaxFileName)
            return &core->Reports.ReportTable1;
        if (name == kTLmaxFileName)
            return &core->Reports.ReportTable2;
        if (name == kTDetalFileName)
            return &core->Reports.DetalReportTable;
        return nullptr;
    }

    PlantScene scene;
    platform::ManualClock clock;
    BusSettings settings;
    DataFileScene data;
    TWorkSession session;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<PollCore> core;
    std::vector<QString> told;
    std::map<scada::TDataSet*, int> rowsWritten;
};

// The file is replaced inside a poll, after the objects are evaluated and before the rows
// and events of that poll, while the report bases are open as the report form's trends
// keep them: each row and event from then on goes into the file the name holds.
TEST_F(BaseFilesWhilePollingTest, AFileReplacedOrRemovedIsFollowedAndNothingIsLost)
{
    enum class Kept
    {
        All,  // the rows or events before the change are still in the file
        None, // the file was made anew
    };
    struct Case
    {
        const char* name;
        QString file;
        std::function<void(const QString&)> change;
        QString event; // what the events log says
        QString comment;
        Kept kept;
    };
    const QString anotherFile = QStringLiteral("На его место перемещён другой файл");
    const QString removed = QStringLiteral("Файл удалён");
    const auto replacedText = [](const QString& f) {
        return QStringLiteral("Файл \"%1\" заменён, открыт заново").arg(f);
    };
    const auto damagedText = [](const QString& f) {
        return QStringLiteral("Файл \"%1\" повреждён и создан заново, копия \"%2.~rb\"")
            .arg(f, QFileInfo(f).completeBaseName());
    };
    const auto vanishedText = [](const QString& f) {
        return QStringLiteral("Файл \"%1\" пропал и создан заново").arg(f);
    };
    const Case cases[] = {
        {"Tmax identical", kTmaxFileName, IdenticalCopy, replacedText(kTmaxFileName), anotherFile,
         Kept::All},
        {"TLmax identical", kTLmaxFileName, IdenticalCopy, replacedText(kTLmaxFileName),
         anotherFile, Kept::All},
        {"TDetal identical", kTDetalFileName, IdenticalCopy, replacedText(kTDetalFileName),
         anotherFile, Kept::All},
        {"EventLog identical", kEventLogFileName, IdenticalCopy, replacedText(kEventLogFileName),
         anotherFile, Kept::All},
        {"Tmax damaged", kTmaxFileName, DamagedCopy, damagedText(kTmaxFileName), anotherFile,
         Kept::None},
        {"TLmax damaged", kTLmaxFileName, DamagedCopy, damagedText(kTLmaxFileName), anotherFile,
         Kept::None},
        {"EventLog damaged", kEventLogFileName, DamagedCopy, damagedText(kEventLogFileName),
         anotherFile, Kept::None},
        {"Tmax removed", kTmaxFileName, Removed, vanishedText(kTmaxFileName), removed, Kept::None},
        {"EventLog removed", kEventLogFileName, Removed, vanishedText(kEventLogFileName), removed,
         Kept::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name :
             {kTmaxFileName, kTLmaxFileName, kTDetalFileName, kEventLogFileName}) {
            QFile::remove(Path(name));
            QFile::remove(Path(QFileInfo(name).completeBaseName() + ".~rb"));
        }
        told.clear();
        ASSERT_NO_THROW(StartCore());
        for (scada::TRBTable* table : {&core->Reports.ReportTable1, &core->Reports.ReportTable2,
                                       &core->Reports.DetalReportTable})
            table->Open();
        for (int tick = 1; tick <= 8; ++tick)
            Tick();
        const QString path = Path(c.file);
        scada::TRBTable* table = TableOf(c.file);
        const int rowsBefore = table ? RowCount(path) : 0;
        const std::vector<EventRow> eventsBefore = Events();
        ASSERT_GT(table ? rowsBefore : int(eventsBefore.size()), 0);
        rowsWritten.clear();

        bool changed = false;
        core->ObjectEvaluated = [&](PlantObject&) {
            if (!std::exchange(changed, true))
                c.change(path);
        };
        // That poll's rows (every base is due: the detail base on its sixth tick) go after
        // the change; then an alarm asks for an event.
        ASSERT_NO_THROW(Tick());
        ASSERT_TRUE(changed);
        core->ObjectEvaluated = nullptr;
        data.SetSensor(12, 1, 40.0);
        const int marks = 12;
        for (int tick = 1; tick <= marks; ++tick) {
            log->WriteEvent(EventTag::kOperator, QStringLiteral("Отметка %1").arg(tick));
            ASSERT_NO_THROW(Tick());
        }

        const std::vector<EventRow> events = Events();
        const auto said = std::find_if(events.begin(), events.end(),
                                       [&](const EventRow& e) { return e.message == c.event; });
        ASSERT_NE(said, events.end());
        EXPECT_EQ(said->tag, "S");
        EXPECT_EQ(said->comment, c.comment);
        // A damaged file is set aside, as at start.
        EXPECT_EQ(QFileInfo::exists(Path(QFileInfo(c.file).completeBaseName() + ".~rb")),
                  c.event == damagedText(c.file));
        // The alarm of that poll and every mark, in order, in the file under the name.
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                [](const EventRow& e) { return e.tag == "T" && e.value == 40.0; }));
        auto at = events.begin();
        for (int tick = 1; tick <= marks; ++tick) {
            at = std::find_if(at, events.end(), [&](const EventRow& e) {
                return e.message == QStringLiteral("Отметка %1").arg(tick);
            });
            ASSERT_NE(at, events.end()) << "mark " << tick;
        }
        if (table) {
            // Every row written since is in the file under the name, after those it held.
            const int since = rowsWritten[table];
            EXPECT_GT(since, 0);
            EXPECT_EQ(RowCount(path), (c.kept == Kept::All ? rowsBefore : 0) + since);
            EXPECT_TRUE(table->Active()) << "the viewer's table follows the name";
        } else if (c.kept == Kept::All) {
            ASSERT_GE(events.size(), eventsBefore.size());
            EXPECT_TRUE(std::equal(eventsBefore.begin(), eventsBefore.end(), events.begin()));
        }
        EXPECT_TRUE(told.empty());

        core.reset();
        log.reset();
        data.SetSensor(12, 1, 20.0);
    }
}

// A base removed or damaged while the poll keeps it open (as from the start), or while
// it is closed (as every row since a repair leaves it: the row opens the name and fails).
// On a full disk (a file size limit below the base's size) its remake fails too, until the
// disk takes writes again. The event of the remake that succeeds says what happened to
// the file and why, not that the row could not open it or found the table closed.
TEST_F(BaseFilesWhilePollingTest, ABaseRemadeLaterSaysWhatHappenedToIt)
{
    const QString removed = QStringLiteral("Файл удалён");
    const QString anotherFile = QStringLiteral("На его место перемещён другой файл");
    const QString vanished = QStringLiteral("Файл \"Tmax.rbf\" пропал и создан заново");
    const QString damaged =
        QStringLiteral("Файл \"Tmax.rbf\" повреждён и создан заново, копия \"Tmax.~rb\"");
    const QString damage = QStringLiteral("Файл \"Tmax.rbf\" не является файлом базы отчёта");
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> change;
        bool open;
        bool fullDisk;
        QString event;
        QString comment;
    } cases[] = {
        {"removed while closed", Removed, false, false, vanished, removed},
        {"removed while closed, full disk", Removed, false, true, vanished, removed},
        {"removed while open, full disk", Removed, true, true, vanished, removed},
        {"damaged while closed", DamagedCopy, false, false, damaged, damage},
        {"damaged while closed, full disk", DamagedCopy, false, true, damaged, damage},
        {"damaged while open, full disk", DamagedCopy, true, true, damaged, anotherFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : {kTmaxFileName, kTLmaxFileName, kTDetalFileName,
                                    kEventLogFileName, QString("Tmax.~rb")})
            QFile::remove(Path(name));
        ASSERT_NO_THROW(StartCore());
        for (int tick = 1; tick <= 8; ++tick)
            Tick();
        const QString path = Path(kTmaxFileName);
        const qint64 baseSize = QFileInfo(path).size();
        ASSERT_GT(RowCount(path), 0);
        ASSERT_TRUE(core->Reports.ReportTable1.Active());
        if (!c.open)
            core->Reports.ReportTable1.Close();
        c.change(path);
        if (c.fullDisk) {
            ASSERT_LT(QFileInfo(scene.DataFilePath()).size(), baseSize / 2);
            testsupport::FileSizeLimit full(rlim_t(baseSize / 2));
            for (int tick = 1; tick <= 8; ++tick)
                ASSERT_NO_THROW(Tick());
            EXPECT_FALSE(QFileInfo::exists(path) && RowCount(path) >= 0) << "not made yet";
        }
        // A row is due every 8th tick; the one a repair lost comes at the next poll.
        rowsWritten.clear();
        for (int tick = 1; tick <= 16; ++tick)
            ASSERT_NO_THROW(Tick());

        EXPECT_GT(rowsWritten[&core->Reports.ReportTable1], 0);
        // Told once, with the cause.
        std::vector<EventRow> said = Events();
        said.erase(std::remove_if(said.begin(), said.end(),
                                  [&](const EventRow& e) { return e.message != c.event; }),
                   said.end());
        EXPECT_EQ(said.size(), 1u) << c.event.toStdString();
        for (const EventRow& e : said)
            EXPECT_EQ(e.comment.toStdString(), c.comment.toStdString());

        core.reset();
        log.reset();
    }
}

// ENOSPC or EIO on every write of EventLog.rbf: the poll goes on and the report rows keep
// coming; the dispatcher is told once, naming the file and the reason; the events wait in
// memory and come, in order, after a word of the failure, once the file takes them again.
TEST_F(BaseFilesWhilePollingTest, AnEventsLogTheDiskRefusesKeepsItsEventsUntilItTakesThem)
{
    struct Case
    {
        const char* name;
        int code;
        QString reason;
    } cases[] = {
        {"full disk", ENOSPC, QStringLiteral("нет места на диске")},
        {"failing disk", EIO, QStringLiteral("ошибка ввода-вывода на диске")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name :
             {kTmaxFileName, kTLmaxFileName, kTDetalFileName, kEventLogFileName})
            QFile::remove(Path(name));
        told.clear();
        ASSERT_NO_THROW(StartCore());
        for (int tick = 1; tick <= 4; ++tick)
            Tick();
        const QString logPath = Path(kEventLogFileName);
        const size_t eventsBefore = Events().size();
        const int rowsBefore = RowCount(Path(kTmaxFileName));

        platform::SetWriteFault(logPath, c.code);
        data.SetSensor(12, 1, 40.0); // an alarm: its event must not be lost
        const int marks = 10;
        for (int tick = 1; tick <= marks; ++tick) {
            ASSERT_NO_THROW(
                log->WriteEvent(EventTag::kOperator, QStringLiteral("Отметка %1").arg(tick)));
            ASSERT_NO_THROW(Tick());
        }
        EXPECT_EQ(Events().size(), eventsBefore) << "nothing reached the file";
        EXPECT_GT(RowCount(Path(kTmaxFileName)), rowsBefore) << "the rows keep coming";
        EXPECT_EQ(core->Alarms.ConditionCount(), 1);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(logPath))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(c.reason)) << told[0].toStdString();
        EXPECT_GT(log->HeldEventCount(), marks);

        platform::ClearWriteFault();
        Tick(); // the poll writes what waited
        EXPECT_EQ(log->HeldEventCount(), 0);
        const std::vector<EventRow> events = Events();
        ASSERT_GT(events.size(), eventsBefore + marks);
        const EventRow& first = events[eventsBefore];
        EXPECT_EQ(first.tag, "S");
        EXPECT_EQ(first.message, "События не записываются в файл \"EventLog.rbf\"");
        EXPECT_EQ(first.comment, c.reason);
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                [](const EventRow& e) { return e.tag == "T" && e.value == 40.0; }));
        auto at = events.begin() + long(eventsBefore);
        for (int tick = 1; tick <= marks; ++tick) {
            at = std::find_if(at, events.end(), [&](const EventRow& e) {
                return e.message == QStringLiteral("Отметка %1").arg(tick);
            });
            ASSERT_NE(at, events.end()) << "mark " << tick;
        }

        // A later failure is a new one: told again.
        platform::SetWriteFault(logPath, c.code);
        log->WriteEvent(EventTag::kOperator, QStringLiteral("Позже"));
        EXPECT_EQ(told.size(), 2u);
        platform::ClearWriteFault();
        log->Close(); // the end: what waits is written when the file takes it
        EXPECT_TRUE(HasEvent(ReadEventRows(logPath), QStringLiteral("Позже")));

        core.reset();
        log.reset();
        data.SetSensor(12, 1, 20.0);
    }
}

// The disk fails the sync of the header that counts a report row: the events log says the
// row was not written, and the file agrees (the header is put back); the rows after it
// come as usual, each once.
TEST_F(BaseFilesWhilePollingTest, AReportRowWhoseHeaderSyncFailsIsNotInTheFile)
{
    for (const QString& file : {kTmaxFileName, kTLmaxFileName}) {
        SCOPED_TRACE(file.toStdString());
        for (const QString& name :
             {kTmaxFileName, kTLmaxFileName, kTDetalFileName, kEventLogFileName})
            QFile::remove(Path(name));
        ASSERT_NO_THROW(StartCore());
        for (int tick = 1; tick <= 8; ++tick)
            Tick();
        const QString path = Path(file);
        scada::TRBTable* table = TableOf(file);
        const int rowsBefore = RowCount(path);
        ASSERT_GT(rowsBefore, 0);
        rowsWritten.clear();

        platform::SetSyncFault(path, EIO, 1); // the row's own sync passes
        const QString notWritten =
            QStringLiteral("Строка отчёта не записана в файл \"") + file + QStringLiteral("\"");
        for (int tick = 1; tick <= 16 && !HasEvent(Events(), notWritten); ++tick)
            ASSERT_NO_THROW(Tick());
        ASSERT_TRUE(HasEvent(Events(), notWritten));
        EXPECT_EQ(RowCount(path), rowsBefore + rowsWritten[table]) << "the row told lost is lost";

        const int rowsAfter = RowCount(path);
        rowsWritten.clear();
        for (int tick = 1; tick <= 8; ++tick)
            ASSERT_NO_THROW(Tick());
        EXPECT_GT(rowsWritten[table], 0);
        EXPECT_EQ(RowCount(path), rowsAfter + rowsWritten[table]);

        core.reset();
        log.reset();
    }
}

} // namespace
