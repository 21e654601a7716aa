// A report base or the events log damaged while the workstation polls: the poll goes on,
// the damaged file is set aside and made anew as at start, and the events log says which
// file and why. The damage is done by the test inside a running poll, between the
// evaluation of the objects and the report rows of the same poll.

#include "workstation/poll/PollCore.h"

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/EventRows.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using namespace ws;
using namespace wstest;

namespace {

// Rows of a report base as a second table reads them; -1 when it does not open.
int ReportRowCount(const QString& path)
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

// Ways a file is damaged behind the program's back.
void GarbleSignature(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write("XY", 2), 2);
}

void CutShort(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(200));
}

void ChangeFieldCount(const QString& path)
{
    // The header's field count (offset 12) no longer matches the layout found at opening.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(12));
    ASSERT_EQ(f.write("\x01\x00\x00\x00", 4), 4);
}

class DamagedWhileRunning : public ::testing::Test
{
protected:
    DamagedWhileRunning()
        : scene({ObjectSpec(0, {4}, 12)}),
          clock(platform::EncodeDate(2024, 2, 1) + platform::EncodeTime(9, 0, 0, 0))
    {
        platform::SetDefaultClock(&clock);
        settings.TmaxInterval = 2;  // a row every 8th tick
        settings.TlmaxInterval = 1; // a row every 4th tick
        data.header[5] = 0;
        data.Reading(12, 5, 4, 20.0);
    }
    ~DamagedWhileRunning() override
    {
        core.reset();
        log.reset();
        platform::SetDefaultClock(nullptr);
    }

    void Start()
    {
        log = std::make_unique<EventLog>();
        log->Open(scene.Folder());
        core = std::make_unique<PollCore>(scene.Model(), log.get(), settings);
        core->Start(scene.Folder(), scene.Folder());
        data.Write(scene.DataFilePath());
        core->StartPolling();
    }

    void Tick()
    {
        data.Write(scene.DataFilePath());
        clock.advanceMs(15000);
        core->DataBusTimerTimer();
    }

    QString Path(const QString& name) const { return QDir(scene.Folder()).filePath(name); }

    PlantScene scene;
    platform::ManualClock clock;
    BusSettings settings;
    DataFileScene data;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<PollCore> core;
};

TEST_F(DamagedWhileRunning, TheBaseIsMadeAnewAndThePollGoesOn)
{
    struct Case
    {
        const char* file;
        const char* how;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"Tmax.rbf", "signature", GarbleSignature},
        {"Tmax.rbf", "cut short", CutShort},
        {"TLmax.rbf", "field count", ChangeFieldCount},
        {"TDetal.rbf", "signature", GarbleSignature},
        {"EventLog.rbf", "signature", GarbleSignature},
        {"EventLog.rbf", "cut short", CutShort},
        {"EventLog.rbf", "field count", ChangeFieldCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << ", " << c.how);
        for (const char* name : {"Tmax", "TLmax", "TDetal", "EventLog"}) {
            QFile::remove(Path(QString::fromLatin1(name) + ".rbf"));
            QFile::remove(Path(QString::fromLatin1(name) + ".~rb"));
        }
        settings.DetalReport = true;
        ASSERT_NO_THROW(Start());
        for (int tick = 1; tick <= 8; ++tick)
            Tick();
        const QString path = Path(QString::fromLatin1(c.file));

        // Inside the next poll: the file is damaged after the objects are evaluated, before
        // the rows and events of that poll. An alarm then asks for an event, and every base
        // falls due for its row.
        bool damaged = false;
        core->ObjectEvaluated = [&](PlantObject&) {
            if (!std::exchange(damaged, true))
                c.damage(path);
        };
        ASSERT_NO_THROW(Tick());
        ASSERT_TRUE(damaged);
        core->ObjectEvaluated = nullptr;
        data.SetSensor(12, 1, 40.0); // above TMAX
        for (int tick = 2; tick <= 14; ++tick)
            ASSERT_NO_THROW(Tick()) << "tick " << tick;

        // Set aside as at start, and made anew.
        EXPECT_TRUE(QFileInfo::exists(Path(QFileInfo(path).completeBaseName() + ".~rb")));
        const std::vector<EventRow> events = ReadEventRows(Path(kEventLogFileName));
        const QString told = QStringLiteral("Файл \"") + QString::fromLatin1(c.file) +
                             QStringLiteral("\" повреждён и создан заново, копия \"") +
                             QFileInfo(path).completeBaseName() + QStringLiteral(".~rb\"");
        const auto event = std::find_if(events.begin(), events.end(),
                                        [&](const EventRow& e) { return e.message == told; });
        ASSERT_NE(event, events.end());
        EXPECT_EQ(event->tag, "S");
        EXPECT_FALSE(event->comment.isEmpty()); // why
        // Polling went on: the alarm's event is in the log, and each base took rows since.
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                [](const EventRow& e) { return e.tag == "T" && e.value == 40.0; }));
        for (const char* base : {"Tmax.rbf", "TLmax.rbf", "TDetal.rbf"})
            EXPECT_GT(ReportRowCount(Path(QString::fromLatin1(base))), 0) << base;

        core.reset();
        log.reset();
        data.SetSensor(12, 1, 20.0);
    }
}

} // namespace
