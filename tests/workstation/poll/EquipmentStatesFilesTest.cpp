// DeviceStates.dat and TSBStates.dat: the latched states survive a restart (save, new
// objects, load, restore); short or garbled files are read as far as they go, and an
// unreadable one is set aside, never overwritten.

#include "workstation/poll/EquipmentStates.h"

#include "platform/DateTime.h"
#include "support/FileBytes.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/EventRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace ws;

namespace {

// A workstation run: silo "3" with suspension 12 (six sensors) on controller 5.
struct Workstation
{
    explicit Workstation(const QString& folder)
    {
        TSilageDeclare d;
        d.ID = 2;
        d.NO = "3";
        d.GROUP = "Силос";
        d.TSBCOUNT = 1;
        object = std::make_unique<PlantObject>(model, d);
        TTSBRecord* r = object->GetTSB(0);
        r->Number = 12;
        r->Address = 5;
        r->Count = 6;
        model.TSBSlots[12] = r;
        log.Open(folder);
        alarms.ProcessPendingMessages = [] {};
        alarms.Log = &log;
        states.Log = &log;
        alarms.ClearEquipmentMarks = [this] { states.ClearUnackedMarks(); };
    }
    void Words(std::initializer_list<std::pair<int, int16_t>> changed)
    {
        std::array<int16_t, kDeviceAddressCount> words{};
        for (const auto& [address, word] : changed)
            words[size_t(address)] = word;
        states.CheckDeviceStates(words);
    }
    TTSBRecord& Record() { return *model.TSBSlots[12]; }

    PlantModel model;
    std::unique_ptr<PlantObject> object;
    EventLog log;
    AlarmIndicator alarms;
    EquipmentStates states{model, alarms};
};

class EquipmentStatesFilesTest : public ::testing::Test
{
protected:
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 5, 3, 0)};
    QTemporaryDir dir;
    void SetUp() override
    {
        platform::SetDefaultClock(&clock);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { platform::SetDefaultClock(nullptr); }
    void WriteFile(const QString& name, const QByteArray& data)
    {
        testsupport::WriteFileBytes(dir.filePath(name), data);
    }
};

TEST_F(EquipmentStatesFilesTest, LatchedStatesSurviveARestart)
{
    {
        Workstation first(dir.path());
        // Controller 7's supply fault is acknowledged; controller 5's link loss, the
        // suspension's contact loss and sensor 4's short are not.
        first.Words({{7, 0x0010}});
        first.alarms.AcknowledgeAlarms("Петров");
        std::array<uint8_t, 20> s{};
        s[3] = 4;
        ASSERT_TRUE(first.states.CheckTSBStates(12, 0x0204, s.data(), 20));
        first.Words({{5, -1}, {7, 0x0010}});
        EXPECT_EQ(first.alarms.ConditionCount(), 4);
        ASSERT_TRUE(first.states.WriteDeviceStates(dir.path()));
        ASSERT_TRUE(first.states.WriteTSBStates(dir.path()));
    }
    EXPECT_EQ(QFileInfo(dir.filePath(kDeviceStatesFileName)).size(), kDeviceStatesFileSize);
    EXPECT_EQ(QFileInfo(dir.filePath(kTSBStatesFileName)).size(), kTSBStatesRecordSize);

    Workstation second(dir.path());
    second.states.ReadDeviceStates(dir.path());
    second.states.ReadTSBStates(dir.path());
    EXPECT_EQ(second.states.DeviceLatched[5], kDeviceLinkLost);
    EXPECT_EQ(second.states.DeviceUnacked[5], kDeviceLinkLost);
    EXPECT_EQ(second.states.DeviceLatched[7], 0x0010);
    EXPECT_EQ(second.states.DeviceUnacked[7], 0);
    EXPECT_EQ(second.Record().State, 0x0204);
    EXPECT_EQ(second.Record().UnackedState, 0x0204);
    EXPECT_EQ(second.Record().Status[3], 4);
    EXPECT_EQ(second.Record().UnackedStatus[3], 4);

    // The first log-in: four conditions again, three of them signalled.
    second.states.RestoreDeviceAlarms();
    second.states.RestoreTSBAlarms();
    EXPECT_EQ(second.alarms.ConditionCount(), 4);
    EXPECT_EQ(second.alarms.View().Counter, 3);
    EXPECT_TRUE(second.alarms.View().Blinking);

    // Everything recovers: every restored condition is released, none twice.
    second.Words({});
    std::array<uint8_t, 20> well{};
    ASSERT_TRUE(second.states.CheckTSBStates(12, 0, well.data(), 20));
    EXPECT_EQ(second.alarms.ConditionCount(), 0);
    second.alarms.AcknowledgeAlarms("Петров");
    EXPECT_FALSE(second.alarms.View().PanelVisible);
}

TEST_F(EquipmentStatesFilesTest, AnAcknowledgedFaultIsShownStillAfterARestart)
{
    {
        Workstation first(dir.path());
        first.Words({{7, 0x0011}});
        first.alarms.AcknowledgeAlarms("Петров");
        ASSERT_TRUE(first.states.WriteDeviceStates(dir.path()));
    }
    Workstation second(dir.path());
    second.states.ReadDeviceStates(dir.path());
    second.states.RestoreDeviceAlarms();
    EXPECT_EQ(second.alarms.ConditionCount(), 1); // one per controller, not per fault
    EXPECT_EQ(second.alarms.View(), (AlarmView{true, true, false, 0, false}));
    second.Words({});
    EXPECT_EQ(second.alarms.ConditionCount(), 0);
    EXPECT_FALSE(second.alarms.View().PanelVisible);
}

TEST_F(EquipmentStatesFilesTest, RecordsOfSuspensionsNoLongerThereAreSkipped)
{
    // Suspension 12 and 40 in the file; the plant has only 12.
    QByteArray data;
    for (int number : {12, 40}) {
        QByteArray record(kTSBStatesRecordSize, '\0');
        record[0] = char(number);
        record[2] = 0x08; // sensor open
        record[6 + 1] = 8;
        data += record;
    }
    WriteFile(kTSBStatesFileName, data);
    Workstation run(dir.path());
    run.states.ReadTSBStates(dir.path());
    EXPECT_EQ(run.Record().State, 0x0008);
    EXPECT_EQ(run.Record().Status[1], 8);
    EXPECT_TRUE(wstest::ReadEventRows(run.log.FileName()).empty());
}

TEST_F(EquipmentStatesFilesTest, ShortAndGarbledFilesAreReadAsFarAsTheyGoBounded)
{
    // Controller 5's link lost (latched and unacknowledged), controller 6 with a supply
    // fault; suspension 12 with sensor 2 open.
    QByteArray device(kDeviceStatesFileSize, '\0');
    for (int at : {10, 512 + 10}) {
        device[at] = char(0xFF);
        device[at + 1] = char(0xFF);
    }
    device[12] = 0x10;
    QByteArray tsb(kTSBStatesRecordSize, '\0');
    tsb[0] = 12;
    tsb[2] = 0x08;
    tsb[6 + 1] = 8;

    struct Case
    {
        const char* name;
        QByteArray device;
        QByteArray tsb;
        uint16_t latched5, unacked5, latched6;
        uint16_t state;
        uint8_t status1, status2;
    };
    QByteArray garbledTsb = tsb;
    garbledTsb[3] = char(0x80);     // a state bit never latched
    garbledTsb[6 + 2] = char(0xFE); // a status never latched
    const Case cases[] = {
        {"whole", device, tsb, 0xFFFF, 0xFFFF, 0x10, 0x0008, 8, 0},
        // Only the latched words and a part of the unacknowledged ones.
        {"device states short", device.left(520), tsb, 0xFFFF, 0, 0x10, 0x0008, 8, 0},
        {"device states long", device + QByteArray(9, 'x'), tsb, 0xFFFF, 0xFFFF, 0x10, 0x0008, 8,
         0},
        {"suspension states with a partial last record", device, tsb + tsb.left(20), 0xFFFF, 0xFFFF,
         0x10, 0x0008, 8, 0},
        {"suspension values out of bounds", device, garbledTsb, 0xFFFF, 0xFFFF, 0x10, 0x0008, 8, 0},
        {"empty files", QByteArray(), QByteArray(), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const auto& [name, data] :
             {std::pair{kDeviceStatesFileName, c.device}, std::pair{kTSBStatesFileName, c.tsb}}) {
            QFile f(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        Workstation run(folder.path());
        run.states.ReadDeviceStates(folder.path());
        run.states.ReadTSBStates(folder.path());
        EXPECT_EQ(run.states.DeviceLatched[5], c.latched5);
        EXPECT_EQ(run.states.DeviceUnacked[5], c.unacked5);
        EXPECT_EQ(run.states.DeviceLatched[6], c.latched6);
        EXPECT_EQ(run.states.LinkAlarmRaised[5], 0) << "nothing is counted before the log-in";
        EXPECT_EQ(run.Record().State, c.state);
        EXPECT_EQ(run.Record().Status[1], c.status1);
        EXPECT_EQ(run.Record().Status[2], c.status2);
        EXPECT_TRUE(wstest::ReadEventRows(run.log.FileName()).empty()) << "no warning";
        // Nothing is lost at the close: what was read is written back whole.
        ASSERT_TRUE(run.states.WriteDeviceStates(folder.path()));
        Workstation next(folder.path());
        next.states.ReadDeviceStates(folder.path());
        EXPECT_EQ(next.states.DeviceLatched[5], c.latched5);
    }
}

// A controller file holding any value the workstation never writes is garbled: random
// bytes would latch faults and link losses for controllers the plant does not have. It is
// taken not at all, set aside and told once; the close writes a good file in its place,
// which the next start takes.
TEST_F(EquipmentStatesFilesTest, AGarbledDeviceStatesFileIsSetAsideAndToldOnce)
{
    QByteArray good(kDeviceStatesFileSize, '\0');
    for (int at : {10, 512 + 10})
        good[at] = good[at + 1] = char(0xFF); // controller 5's link lost
    QByteArray random(kDeviceStatesFileSize, '\0');
    uint32_t seed = 7;
    for (char& byte : random) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 16);
    }
    const auto with = [&good](int at, char value) {
        QByteArray file = good;
        file[at] = value;
        return file;
    };
    const std::pair<const char*, QByteArray> cases[] = {
        {"random bytes", random},
        {"short random bytes", random.left(10)},
        {"a bit never latched", with(13, 0x04)},
        {"an unacknowledged bit never latched", with(512 + 13, 0x40)},
        {"a raised flag neither 0 nor 1", with(1024 + 5, 7)},
        {"a short file with a flag out of range", with(1280 + 3, 2).left(1290)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QDir at(folder.path());
        testsupport::WriteFileBytes(at.filePath(kDeviceStatesFileName), bytes);
        {
            Workstation run(folder.path());
            run.states.ReadDeviceStates(folder.path());
            for (int d = 0; d < kDeviceAddressCount; ++d) {
                ASSERT_EQ(run.states.DeviceLatched[size_t(d)], 0) << d;
                ASSERT_EQ(run.states.DeviceUnacked[size_t(d)], 0) << d;
            }
            run.states.RestoreDeviceAlarms();
            EXPECT_EQ(run.alarms.ConditionCount(), 0);
            EXPECT_EQ(testsupport::ReadFileBytes(at.filePath("DeviceStates.~dat")), bytes);
            EXPECT_EQ(wstest::ReadEventRows(run.log.FileName()),
                      (std::vector<wstest::EventRow>{
                          {"S", "Файл DeviceStates.dat повреждён, сохранён как DeviceStates.~dat",
                           std::nullopt, "Состояния оборудования не восстановлены"}}));
            run.Words({{5, -1}});
            ASSERT_TRUE(run.states.WriteDeviceStates(folder.path()));
        }
        Workstation next(folder.path());
        const size_t told = wstest::ReadEventRows(next.log.FileName()).size();
        next.states.ReadDeviceStates(folder.path());
        EXPECT_EQ(next.states.DeviceLatched[5], kDeviceLinkLost);
        EXPECT_EQ(wstest::ReadEventRows(next.log.FileName()).size(), told) << "told once";
    }
}

TEST_F(EquipmentStatesFilesTest, AnUnreadableFileIsSetAsideAndNeverOverwritten)
{
    // A folder where a file should be: it cannot be read at all.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kDeviceStatesFileName));
    ASSERT_TRUE(QDir(dir.path()).mkpath("TSBStates.dat/inside"));
    WriteFile("TSBStates.~dat", "an older one set aside");
    Workstation run(dir.path());
    run.states.ReadDeviceStates(dir.path());
    run.states.ReadTSBStates(dir.path());
    EXPECT_EQ(run.states.DeviceLatched[5], 0);
    EXPECT_TRUE(QFileInfo(dir.filePath("DeviceStates.~dat")).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath("TSBStates.~dat1/inside")).isDir());
    EXPECT_EQ(wstest::ReadEventRows(run.log.FileName()),
              (std::vector<wstest::EventRow>{
                  {"S", "Файл DeviceStates.dat не читается, сохранён как DeviceStates.~dat",
                   std::nullopt, "Состояния оборудования не восстановлены"},
                  {"S", "Файл TSBStates.dat не читается, сохранён как TSBStates.~dat1",
                   std::nullopt, "Состояния оборудования не восстановлены"}}));
    // The close writes new files in their place.
    run.Words({{5, -1}});
    ASSERT_TRUE(run.states.WriteDeviceStates(dir.path()));
    ASSERT_TRUE(run.states.WriteTSBStates(dir.path()));
    EXPECT_EQ(QFileInfo(dir.filePath(kDeviceStatesFileName)).size(), kDeviceStatesFileSize);
}

TEST_F(EquipmentStatesFilesTest, WritingReplacesTheFileWhole)
{
    WriteFile(kDeviceStatesFileName, QByteArray(4000, 'x'));
    WriteFile(kTSBStatesFileName, QByteArray(4600, 'x'));
    Workstation run(dir.path());
    run.Words({{9, -2}});
    ASSERT_TRUE(run.states.WriteDeviceStates(dir.path()));
    ASSERT_TRUE(run.states.WriteTSBStates(dir.path()));
    QFile device(dir.filePath(kDeviceStatesFileName));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QByteArray bytes = device.readAll();
    ASSERT_EQ(bytes.size(), kDeviceStatesFileSize);
    EXPECT_EQ(uint8_t(bytes[18]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[512 + 19]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[1024 + 9]), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(kTSBStatesFileName)).size(), kTSBStatesRecordSize);
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // with EventLog.rbf

    // A folder that cannot be written: failure, and the old file stays.
    EXPECT_FALSE(run.states.WriteDeviceStates(dir.filePath("missing/folder")));
}

} // namespace
