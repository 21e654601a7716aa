// The poll path driven by a fake clock and a sequence of zuk_data.dat files written with
// the link program's own writer: the exact rows of the events log, the alarm counter
// after each step, and the report rows at the moments they fall due.

#include "workstation/poll/PollCore.h"
#include "platform/DateTime.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace ws;
using namespace wstest;

namespace {

struct EventRow
{
    QString date, time;
    QString tag;
    QString message;
    std::optional<double> value;
    QString comment;
    bool operator==(const EventRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const EventRow& r)
{
    return os << r.date.toStdString() << ' ' << r.time.toStdString() << ' ' << r.tag.toStdString()
              << " [" << r.message.toStdString() << "] "
              << (r.value ? std::to_string(*r.value) : std::string("null")) << " ["
              << r.comment.toStdString() << ']';
}

std::vector<EventRow> ReadEvents(const QString& folder)
{
    scada::TRBTable t;
    t.SetFileName(QDir(folder).filePath("EventLog.rbf"));
    t.Open();
    std::vector<EventRow> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        EventRow r{t.GetStringValue(0), t.GetStringValue(1), t.GetStringValue(2),
                   t.GetStringValue(3), std::nullopt,        t.GetStringValue(5)};
        if (!t.FieldIsNull(4))
            r.value = t.GetFloatValue(4);
        rows.push_back(r);
    }
    return rows;
}

struct ReportRow
{
    double time = 0;
    std::optional<double> value; // of the named field
    int shift = 0;
};

std::vector<ReportRow> ReadReport(const QString& path, const QString& field)
{
    scada::TRBTable t;
    t.SetFileName(path);
    t.Open();
    const int f = t.RBFieldDefs().GetFieldNo(field);
    const int shift = t.RBFieldDefs().GetFieldNo("ZMINA");
    std::vector<ReportRow> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        ReportRow r{t.GetRecordTime(), std::nullopt, t.GetIntegerValue(shift)};
        if (!t.FieldIsNull(f))
            r.value = t.GetFloatValue(f);
        rows.push_back(r);
    }
    return rows;
}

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

// One object "1" (slot 0, group Силос) with suspension 12 of 4 sensors on controller 5.
class PollCoreTest : public ::testing::Test
{
protected:
    PollCoreTest()
        : scene({ObjectSpec(0, {4}, 12)}),
          clock(platform::EncodeDate(2024, 2, 1) + platform::EncodeTime(9, 0, 0, 0))
    {
        platform::SetDefaultClock(&clock);
        settings.TmaxInterval = 2;  // a row every 8th tick
        settings.TlmaxInterval = 1; // a row every 4th tick
        Healthy(20.0);
    }
    ~PollCoreTest() override
    {
        core.reset();
        log.reset();
        platform::SetDefaultClock(nullptr);
    }

    void StartCore(PlantModel& model)
    {
        log = std::make_unique<EventLog>();
        log->Open(scene.Folder());
        core = std::make_unique<PollCore>(model, log.get(), settings);
        session.Shift = 3;
        session.Crew = 2;
        core->Session = &session;
        core->Start(scene.Folder(), scene.Folder());
        data.Write(scene.DataFilePath());
        core->StartPolling();
        core->DataBusTimer().stop(); // the test ticks, on its own clock
    }

    void Healthy(double degrees)
    {
        data.header[5] = 0;
        data.Reading(12, 5, 4, degrees);
    }

    // Writes the file and runs one tick 15 s later.
    void Tick()
    {
        data.Write(scene.DataFilePath());
        clock.advanceMs(15000);
        core->DataBusTimerTimer();
    }

    std::vector<EventRow> NewEvents()
    {
        std::vector<EventRow> all = ReadEvents(scene.Folder());
        std::vector<EventRow> fresh(all.begin() + std::min(seen, all.size()), all.end());
        seen = all.size();
        return fresh;
    }

    QString Time() const { return platform::ToQDateTime(clock.now()).toString("hh:mm:ss"); }
    QString FolderPath(const QString& name) const { return QDir(scene.Folder()).filePath(name); }

    PlantScene scene;
    platform::ManualClock clock;
    BusSettings settings;
    DataFileScene data;
    TWorkSession session;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<PollCore> core;
    size_t seen = 0;
};

} // namespace

TEST_F(PollCoreTest, EquipmentAndTemperatureEventsWithTheAlarmCounter)
{
    StartCore(scene.Model());
    const QString date = "01.02.24";
    Tick();
    EXPECT_EQ(NewEvents(), std::vector<EventRow>{});
    EXPECT_EQ(core->Alarms.ConditionCount(), 0);
    EXPECT_DOUBLE_EQ(core->Buses.SilageMaxima[0], 20.0);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<EventRow> events; // times filled in below
        int alarms;
    };
    const QString sensorEvent = "3-го датчика термоподвески в силосе №1";
    const Step steps[] = {
        {"link lost",
         [&] {
             data.header[5] = -1;
             data.Find(12)->state = -1;
         },
         {{date, "", "A", "Нет связи с устройством №5", std::nullopt, ""}},
         1},
        {"still lost", [] {}, {}, 1},
        {"link back",
         [&] { Healthy(20.0); },
         {{date, "", "I", "Восстановлена связь с устройством №5", std::nullopt, ""}},
         0},
        {"sensor short",
         [&] {
             data.Find(12)->state = 0x0004;
             data.Find(12)->status[2] = 4;
         },
         {{date, "", "A", "Короткое замыкание " + sensorEvent, std::nullopt,
           "Термоподвеска вн.№12"}},
         1},
        {"short repaired",
         [&] { Healthy(20.0); },
         {{date, "", "I", "Устранёно короткое замыкание " + sensorEvent, std::nullopt,
           "Термоподвеска вн.№12"}},
         0},
        {"above TMAX at level 2",
         [&] { data.SetSensor(12, 1, 36.5); },
         {{date, "", "T", "Силос №1 - Температура выше допустимой !  Max. на уровне 2", 36.5,
           "°C  Установлено: 35°C"}},
         1},
        {"still above", [] {}, {}, 1},
        {"back to normal",
         [&] { Healthy(20.0); },
         {{date, "", "I", "Силос №1 - Температура снизилась до нормы.", 20.0,
           "°C  Установлено: 35°C"}},
         0},
    };
    for (const Step& step : steps) {
        step.change();
        Tick();
        std::vector<EventRow> expected = step.events;
        for (EventRow& e : expected)
            e.time = Time();
        EXPECT_EQ(NewEvents(), expected) << step.what;
        EXPECT_EQ(core->Alarms.ConditionCount(), step.alarms) << step.what;
    }
}

TEST_F(PollCoreTest, AFastRiseIsReportedAndEnds)
{
    StartCore(scene.Model());
    double degrees = 20.0;
    std::optional<int> raisedAt;
    for (int tick = 1; tick <= 140; ++tick) {
        degrees += 1 / 256.0; // 0.9375 degrees an hour
        Healthy(degrees);
        Tick();
        for (const EventRow& e : NewEvents()) {
            EXPECT_FALSE(raisedAt) << e;
            raisedAt = tick;
            EXPECT_EQ(e, (EventRow{"01.02.24", Time(), "T",
                                   "Силос №1 - Скорость роста температуры больше допустимой !",
                                   0.94, "°C/ч  Установлено: 0,25°C/ч"}));
        }
    }
    ASSERT_TRUE(raisedAt);
    // The rate is taken once the maxima history holds more than half an hour of polls
    // (120): the activation's point and those of the 120 ticks before this one.
    EXPECT_EQ(*raisedAt, 121);
    EXPECT_EQ(core->Alarms.ConditionCount(), 1);
    EXPECT_EQ(core->Alarms.View().Counter, 1);

    std::optional<EventRow> released;
    for (int tick = 0; tick < 200 && !released; ++tick) {
        Tick();
        for (const EventRow& e : NewEvents())
            released = e;
    }
    ASSERT_TRUE(released);
    EXPECT_EQ(released->tag, "I");
    EXPECT_EQ(released->message, "Силос №1 - Скорость роста температуры в норме.");
    EXPECT_EQ(released->comment, "°C/ч  Установлено: 0,25°C/ч");
    EXPECT_EQ(core->Alarms.ConditionCount(), 0);
}

TEST_F(PollCoreTest, ReportRowsComeWhenTheyFallDue)
{
    settings.DetalReport = true;
    StartCore(scene.Model());
    const double start = clock.now();
    for (int tick = 1; tick <= 16; ++tick)
        Tick();
    const auto at = [&](int tick) { return start + tick * 15.0 / 86400.0; };
    const QString folder = scene.Folder();

    // Tmax: the activation row, the row at DataBus1's fifth update (tick 4), then every
    // 8th tick.
    const std::vector<ReportRow> tmax = ReadReport(folder + "/Tmax.rbf", "S000");
    ASSERT_EQ(tmax.size(), 4u);
    const int tmaxTicks[] = {0, 4, 8, 16};
    for (size_t i = 0; i < tmax.size(); ++i)
        EXPECT_NEAR(tmax[i].time, at(tmaxTicks[i]), 1.5 / 86400) << i;
    EXPECT_FALSE(tmax[0].value) << "the activation row carries no values";
    EXPECT_DOUBLE_EQ(*tmax[1].value, 20.0);
    EXPECT_EQ(tmax[1].shift, 3);

    // TLmax: activation, ticks 4 (both due and fifth update), 8, 12, 16.
    const std::vector<ReportRow> tlmax = ReadReport(folder + "/TLmax.rbf", "S000L03");
    ASSERT_EQ(tlmax.size(), 5u);
    for (size_t i = 1; i < tlmax.size(); ++i)
        EXPECT_NEAR(tlmax[i].time, at(int(4 * i)), 1.5 / 86400) << i;

    // TDetal: the first log-in (the activation), the first tick and then every sixth.
    const std::vector<ReportRow> detal = ReadReport(folder + "/TDetal.rbf", "S000L00");
    ASSERT_EQ(detal.size(), 4u);
    const int detalTicks[] = {0, 1, 7, 13};
    for (size_t i = 0; i < detal.size(); ++i)
        EXPECT_NEAR(detal[i].time, at(detalTicks[i]), 1.5 / 86400) << i;

    // A row held back while the printed report is built comes with the next update.
    core->ReportBuilding = true;
    for (int tick = 17; tick <= 24; ++tick)
        Tick();
    EXPECT_EQ(ReadReport(folder + "/Tmax.rbf", "S000").size(), 4u);
    core->ReportBuilding = false;
    core->ZukDataMessage();
    const std::vector<ReportRow> after = ReadReport(folder + "/Tmax.rbf", "S000");
    ASSERT_EQ(after.size(), 5u);
    EXPECT_NEAR(after.back().time, at(24), 1.5 / 86400);
}

TEST_F(PollCoreTest, ReportRowsTakeTheShiftOfTheSessionWhenTheyAreWritten)
{
    StartCore(scene.Model());
    session.Shift = 4; // a new shift has logged in
    for (int tick = 1; tick <= 8; ++tick)
        Tick();
    const std::vector<ReportRow> tmax = ReadReport(scene.Folder() + "/Tmax.rbf", "S000");
    ASSERT_EQ(tmax.size(), 3u);
    EXPECT_EQ(tmax[0].shift, 3) << "the activation row at the log-in";
    EXPECT_EQ(tmax[1].shift, 4);
    EXPECT_EQ(tmax[2].shift, 4);
}

TEST_F(PollCoreTest, ThePollTimerTicksFromTheFirstLogInToTheStop)
{
    settings.RequPeriod = 20000;
    log = std::make_unique<EventLog>();
    log->Open(scene.Folder());
    core = std::make_unique<PollCore>(scene.Model(), log.get(), settings);
    core->Start(scene.Folder(), scene.Folder());
    data.Write(scene.DataFilePath());
    EXPECT_EQ(core->DataBusTimer().interval(), 20000);
    EXPECT_FALSE(core->DataBusTimer().isActive());
    core->StartPolling();
    EXPECT_TRUE(core->DataBusTimer().isActive());
    // A timeout is a tick: it moves the report time base, which a message never does.
    core->DataBusTimer().setInterval(1);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return core->TmaxElapsed() > 0; }));
    core->Stop(scene.Folder());
    EXPECT_FALSE(core->DataBusTimer().isActive());
}

TEST_F(PollCoreTest, RowsBeforeAnyDataCarryNulls)
{
    StartCore(scene.Model());
    QFile::remove(scene.DataFilePath());
    for (int tick = 1; tick <= 4; ++tick) {
        clock.advanceMs(15000);
        core->DataBusTimerTimer();
    }
    const std::vector<ReportRow> tmax = ReadReport(scene.Folder() + "/Tmax.rbf", "S000");
    ASSERT_EQ(tmax.size(), 2u);
    EXPECT_FALSE(tmax[1].value) << "no data is null, not 0 °C";
    const std::vector<ReportRow> tlmax = ReadReport(scene.Folder() + "/TLmax.rbf", "S000L00");
    ASSERT_EQ(tlmax.size(), 2u);
    EXPECT_FALSE(tlmax[1].value);
}

TEST_F(PollCoreTest, PersistedAlarmStatesSurviveARestart)
{
    {
        StartCore(scene.Model());
        data.header[5] = -1;
        data.Find(12)->state = -1;
        Tick();
        EXPECT_EQ(core->Alarms.ConditionCount(), 1);
        core->Stop(scene.Folder());
        core.reset();
        log.reset();
    }
    seen = 0;
    std::unique_ptr<PlantModel> model = scene.LoadModel();
    StartCore(*model); // the file still has the link lost
    EXPECT_EQ(core->Alarms.ConditionCount(), 1) << "restored at the first log-in";
    EXPECT_TRUE(core->Alarms.View().Blinking) << "still unacknowledged";
    Tick();
    EXPECT_EQ(core->Alarms.ConditionCount(), 1);
    Healthy(20.0);
    Tick();
    std::vector<EventRow> events = NewEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().message, "Восстановлена связь с устройством №5");
    EXPECT_EQ(core->Alarms.ConditionCount(), 0);
}

TEST_F(PollCoreTest, APollNeverStartsInsideAnother)
{
    StartCore(scene.Model());
    int nested = 0;
    core->Alarms.ProcessPendingMessages = [&] {
        ++nested;
        // What the message loop could deliver while the alarm is raised.
        core->DataBusTimerTimer();
        core->ZukDataMessage();
        EXPECT_TRUE(core->Polling());
    };
    data.SetSensor(12, 0, 40.0);
    Tick();
    EXPECT_EQ(nested, 1) << "the deferred polls raise nothing new";
    EXPECT_EQ(core->Alarms.ConditionCount(), 1) << "counted once";
    EXPECT_EQ(core->TmaxElapsed(), 2 * 15000) << "the deferred tick ran after the poll";
    EXPECT_FALSE(core->Polling());
}

TEST_F(PollCoreTest, NothingPollsBeforeTheFirstLogIn)
{
    log = std::make_unique<EventLog>();
    log->Open(scene.Folder());
    core = std::make_unique<PollCore>(scene.Model(), log.get(), settings);
    core->Start(scene.Folder(), scene.Folder());
    data.Write(scene.DataFilePath());
    core->ZukDataMessage();
    core->DataBusTimerTimer();
    EXPECT_EQ(core->DataBus1Updates(), 0u);
    EXPECT_EQ(core->TmaxElapsed(), 0);
    core->StartPolling();
    core->DataBusTimer().stop(); // the test ticks, on its own clock
    EXPECT_EQ(core->DataBus1Updates(), 1u);
    core->ZukDataMessage();
    EXPECT_EQ(core->DataBus1Updates(), 2u);
    EXPECT_EQ(core->TmaxElapsed(), 0) << "the message does not move the report time";
}

TEST_F(PollCoreTest, RecordsAreBoundedAndMarkersCompleted)
{
    StartCore(scene.Model());
    TTSBRecord& r = *scene.Model().TSBSlots[12];
    const int in0 = r.Input[0];
    // Whole degrees and fractions to raw words, exactly.
    data.SetSensor(12, 0, 20.0);
    data.SetSensor(12, 1, -2.5);
    data.SetSensor(12, 2, 21.0, 8); // open: no reading
    data.Find(12)->state = 0x0008;
    data.header[7] = -3; // unchanged: the latched word of address 7
    Tick();
    EXPECT_EQ(uint16_t(scene.Model().SensorRaw[in0]), 0x1400);
    EXPECT_EQ(uint16_t(scene.Model().SensorRaw[r.Input[1]]), 0xFD80);
    EXPECT_EQ(scene.Model().SensorRaw[r.Input[2]], kSensorNoData);
    EXPECT_EQ(core->Header()[7], int16_t(core->Equipment.DeviceLatched[7]));
    EXPECT_EQ(r.Status[2], 8);

    // "Unchanged" status takes the latched one; the record state likewise.
    data.Find(12)->status[2] = 0xFD;
    data.Find(12)->state = -3;
    Tick();
    EXPECT_EQ(scene.Model().SensorRaw[r.Input[2]], kSensorNoData) << "still open";

    // A record whose number lies outside the table, or names no suspension, changes
    // nothing; neither does a truncated file beyond what it holds.
    Healthy(20.0);
    zuk::TSBDataRecord& stray = data.Reading(13, 9, 4, 30.0); // no suspension 13
    stray.address = 9;
    data.Write(scene.DataFilePath());
    {
        QFile f(scene.DataFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray n1500("\xDC\x05", 2), nMinus("\xFF\xFF", 2);
        f.seek(512 + 77 * 100 + 4);
        f.write(n1500);
        f.seek(512 + 77 * 101 + 4);
        f.write(nMinus);
        ASSERT_TRUE(f.resize(512 + 77 * 12 + 40)); // suspension 12's slot cut short
    }
    clock.advanceMs(15000);
    core->DataBusTimerTimer();
    EXPECT_EQ(scene.Model().SensorRaw[in0], kSensorNoData) << "the missing part is no new data";
    EXPECT_EQ(scene.Model().SilageSlots[0]->MaxTemp(), kNoTemperature);
    {
        QFile f(scene.DataFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(300)); // half a header
    }
    clock.advanceMs(15000);
    core->DataBusTimerTimer();
    EXPECT_EQ(core->Header()[5], 0) << "words the file no longer holds keep the last value";
}

TEST_F(PollCoreTest, TemperatureCountingStaysBalanced)
{
    scene.silages[0].TMIN = 19;
    auto model = scene.LoadModel();
    StartCore(*model);
    PlantObject& o = *model->SilageSlots[0];
    // Above TMAX at sensor 0 first, then below TMIN at sensor 1 too: one counted alarm.
    data.SetSensor(12, 0, 40.0);
    Tick();
    EXPECT_EQ(core->Alarms.ConditionCount(), 1);
    data.SetSensor(12, 1, 10.0);
    Tick();
    EXPECT_EQ(core->Alarms.ConditionCount(), 1) << "one per object";
    EXPECT_EQ(core->Alarms.View().Counter, 2) << "each entered condition signals";
    // Both end in one update: released once.
    Healthy(20.0);
    Tick();
    EXPECT_TRUE(o.AlarmState().Empty());
    EXPECT_EQ(core->Alarms.ConditionCount(), 0);
    const std::vector<EventRow> events = NewEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].message, "Силос №1 - Температура снизилась до нормы.");
    EXPECT_EQ(events.back().message, "Силос №1 - Температура повысилась до нормы.");
}

TEST_F(PollCoreTest, ReportIntervalsBeyondAYearOrNotPositiveTakeTheDefault)
{
    // 40 000 minutes overflow 32 bits in ms; 0 would be a row every tick.
    settings.TmaxInterval = 40000;
    settings.TlmaxInterval = 0;
    StartCore(scene.Model());
    for (int tick = 1; tick <= 12; ++tick)
        Tick();
    // The activation row and the row at DataBus1's fifth update only.
    EXPECT_EQ(ReadReport(scene.Folder() + "/Tmax.rbf", "S000").size(), 2u);
    EXPECT_EQ(ReadReport(scene.Folder() + "/TLmax.rbf", "S000L00").size(), 2u);
    EXPECT_EQ(core->TmaxElapsed(), 12 * 15000);

    struct Case
    {
        int minutes;
        int64_t ms;
    } cases[] = {{30, 1'800'000},        {0, 3'600'000},           {-5, 3'600'000},
                 {40000, 2'400'000'000}, {527040, 31'622'400'000}, {527041, 3'600'000}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportIntervalMs(c.minutes, 15000), c.ms) << c.minutes;
    EXPECT_EQ(ReportIntervalMs(1, 45000), 45000) << "at least one poll";
    EXPECT_EQ(ReportIntervalMs(2, 45000), 135000) << "a whole number of polls";
}

TEST_F(PollCoreTest, ADateSetBackFoundInAPollStopsItWithoutItsReportRows)
{
    StartCore(scene.Model());
    bool dateSetBack = false;
    core->UpdateSession = [&] { return !dateSetBack; };
    for (int tick = 1; tick <= 7; ++tick)
        Tick();
    const QString tmax = scene.Folder() + "/Tmax.rbf";
    const QString tlmax = scene.Folder() + "/TLmax.rbf";
    ASSERT_EQ(ReadReport(tmax, "S000").size(), 2u);
    ASSERT_EQ(ReadReport(tlmax, "S000L00").size(), 2u);
    const uint32_t updates = core->DataBus1Updates();
    // The 8th tick has both rows due; the date check of its evaluation fails.
    dateSetBack = true;
    Tick();
    EXPECT_TRUE(core->Halted());
    EXPECT_EQ(core->DataBus1Updates(), updates) << "the rest of the poll is not run";
    Tick();
    core->ZukDataMessage();
    EXPECT_EQ(core->DataBus1Updates(), updates) << "nothing polls any more";
    core->Stop(scene.Folder());
    EXPECT_EQ(ReadReport(tmax, "S000").size(), 2u) << "no row of the poll, none at the stop";
    EXPECT_EQ(ReadReport(tlmax, "S000L00").size(), 2u);
    EXPECT_TRUE(QFile::exists(scene.Folder() + "/DeviceStates.dat"));
}

TEST_F(PollCoreTest, WithTheLinkProgramGoneEveryControllerLosesItsLink)
{
    bool running = true;
    int starts = 0;
    qint64 now = 0;
    StartCore(scene.Model());
    data.header[9] = 0x0010; // a second controller, with a supply fault
    core->Link.Running = [&] { return running; };
    core->Link.Start = [&] { ++starts; };
    core->Link.NowMs = [&] { return now; };
    core->Link.StartUp();
    Tick();
    NewEvents();
    EXPECT_DOUBLE_EQ(core->Buses.SilageMaxima[0], 20.0);

    // The link program dies; its file stays with the last readings.
    running = false;
    now = 15000;
    Tick();
    const QString date = "01.02.24";
    EXPECT_EQ(NewEvents(),
              (std::vector<EventRow>{
                  {date, Time(), "A", "Нет связи с устройством №5", std::nullopt, ""},
                  {date, Time(), "A", "Нет связи с устройством №9", std::nullopt, ""}}));
    EXPECT_EQ(core->Alarms.ConditionCount(), 2);
    EXPECT_EQ(core->Alarms.UnackedAlarms(EquipmentAlarm), 3);
    EXPECT_EQ(core->Buses.SilageMaxima[0], kNoTemperature) << "grey: no reading is taken";
    EXPECT_EQ(starts, 1) << "started again";
    now = 30000;
    Tick();
    EXPECT_TRUE(NewEvents().empty());
    EXPECT_EQ(starts, 1) << "at most once a minute";

    // The link program is back and publishes afresh.
    running = true;
    Tick();
    const std::vector<EventRow> back = NewEvents();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].message, "Восстановлена связь с устройством №5");
    EXPECT_EQ(back[1].message, "Восстановлена связь с устройством №9");
    EXPECT_EQ(back[2].message, "Занижено напряжение питания на устройстве №9");
    EXPECT_DOUBLE_EQ(core->Buses.SilageMaxima[0], 20.0);
}

TEST_F(PollCoreTest, AFirstPollWithoutADataFileSeesNoLinkReturn)
{
    {
        StartCore(scene.Model());
        data.header[5] = -1;
        data.Find(12)->state = -1;
        Tick();
        core->Stop(scene.Folder());
        core.reset();
        log.reset();
    }
    seen = 0;
    std::unique_ptr<PlantModel> model = scene.LoadModel();
    log = std::make_unique<EventLog>();
    log->Open(scene.Folder());
    NewEvents();
    core = std::make_unique<PollCore>(*model, log.get(), settings);
    core->Start(scene.Folder(), scene.Folder());
    ASSERT_TRUE(QFile::remove(scene.DataFilePath()));
    core->StartPolling();
    core->DataBusTimer().stop(); // the test ticks, on its own clock
    clock.advanceMs(15000);
    core->DataBusTimerTimer();
    EXPECT_TRUE(NewEvents().empty()) << "the link stays lost: nobody saw it return";
    EXPECT_EQ(core->Equipment.DeviceLatched[5], kDeviceLinkLost);
    EXPECT_EQ(core->Alarms.ConditionCount(), 1);
}

// A base or the events log damaged by the test inside a running poll, between the
// evaluation of the objects and the report rows of the same poll: the poll goes on, the
// damaged file is set aside and made anew as at start, and the events log says which file
// and why.
TEST_F(PollCoreTest, AFileDamagedWhilePollingIsMadeAnewAndThePollGoesOn)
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
            QFile::remove(FolderPath(QString::fromLatin1(name) + ".rbf"));
            QFile::remove(FolderPath(QString::fromLatin1(name) + ".~rb"));
        }
        settings.DetalReport = true;
        ASSERT_NO_THROW(StartCore(scene.Model()));
        for (int tick = 1; tick <= 8; ++tick)
            Tick();
        const QString path = FolderPath(QString::fromLatin1(c.file));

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
        EXPECT_TRUE(QFileInfo::exists(FolderPath(QFileInfo(path).completeBaseName() + ".~rb")));
        const std::vector<EventRow> events = ReadEvents(scene.Folder());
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
            EXPECT_GT(ReportRowCount(FolderPath(QString::fromLatin1(base))), 0) << base;

        core.reset();
        log.reset();
        seen = 0;
        Healthy(20.0);
    }
}

namespace {

// DeviceStates.dat as the workstation writes it: these controllers' links lost and not
// acknowledged, these with a supply fault.
QByteArray SavedDeviceStates(std::initializer_list<int> lost, std::initializer_list<int> faulty)
{
    QByteArray file(kDeviceStatesFileSize, '\0');
    for (int d : lost)
        for (int at : {2 * d, 512 + 2 * d})
            file[at] = file[at + 1] = char(0xFF);
    for (int d : faulty)
        file[2 * d] = file[512 + 2 * d] = 0x10;
    return file;
}

} // namespace

// The saved states of controllers the plant's suspensions do not name (a controller taken
// away) stand until the link program's first whole cycle shows which controllers serve
// the plant; then they are dropped without an event, and their conditions end.
TEST_F(PollCoreTest, SavedStatesOfControllersThePlantHasNotAreDropped)
{
    testsupport::WriteFileBytes(FolderPath(kDeviceStatesFileName),
                                SavedDeviceStates({5, 200}, {201}));
    data.header[5] = -1;
    data.Find(12)->state = -1;
    StartCore(scene.Model());
    EXPECT_EQ(core->Alarms.ConditionCount(), 3) << "restored at the log-in";
    data.Write(scene.DataFilePath());
    core->ZukDataMessage();
    EXPECT_EQ(core->Alarms.ConditionCount(), 1) << "controller 5's link only";
    EXPECT_EQ(core->Equipment.DeviceLatched[5], kDeviceLinkLost);
    EXPECT_EQ(core->Equipment.DeviceLatched[200], 0);
    EXPECT_EQ(core->Equipment.DeviceLatched[201], 0);
    Tick();
    EXPECT_TRUE(NewEvents().empty());
    core->Stop(scene.Folder());
    const QByteArray saved = testsupport::ReadFileBytes(FolderPath(kDeviceStatesFileName));
    EXPECT_EQ(saved, SavedDeviceStates({5}, {}).left(1024) + saved.mid(1024));
}

// Random bytes in the place of DeviceStates.dat: the file is set aside and told once; no
// controller the plant does not have loses its link or raises an alarm, even with the
// link program gone; the close writes a good file, which the next start takes.
TEST_F(PollCoreTest, AGarbledDeviceStatesFileIsSetAsideAndToldOnce)
{
    QByteArray garbled(kDeviceStatesFileSize, '\0');
    uint32_t seed = 12345;
    for (char& byte : garbled) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 16);
    }
    testsupport::WriteFileBytes(FolderPath(kDeviceStatesFileName), garbled);
    bool running = true;
    qint64 now = 0;
    StartCore(scene.Model());
    core->Link.Running = [&] { return running; };
    core->Link.Start = [] {};
    core->Link.NowMs = [&] { return now; };
    core->Link.StartUp();
    EXPECT_EQ(core->Alarms.ConditionCount(), 0) << "nothing restored";
    EXPECT_EQ(testsupport::ReadFileBytes(FolderPath("DeviceStates.~dat")), garbled);
    const std::vector<EventRow> told = NewEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].tag, "S");
    EXPECT_EQ(told[0].message, "Файл DeviceStates.dat повреждён, сохранён как DeviceStates.~dat");
    EXPECT_EQ(told[0].comment, "Состояния оборудования не восстановлены");
    data.header[5] = 0;
    Tick();
    core->ZukDataMessage();
    // The link program dies: only the plant's controller loses its link.
    running = false;
    now = 15000;
    Tick();
    Tick();
    const std::vector<EventRow> events = NewEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Нет связи с устройством №5");
    EXPECT_EQ(core->Alarms.ConditionCount(), 1);
    core->Stop(scene.Folder());
    core.reset();
    log.reset();

    std::unique_ptr<PlantModel> model = scene.LoadModel();
    StartCore(*model);
    // The good file held controller 5's loss: the first poll sees its link return.
    const std::vector<EventRow> next = NewEvents();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].message, "Восстановлена связь с устройством №5");
}
