// Equipment state checks driven by sequences of controller words and suspension states:
// the exact events in the events log file and the alarm counter after each step.

#include "workstation/poll/EquipmentStates.h"

#include "platform/DateTime.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/EventLog.h"
#include "workstation/support/EventRows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace ws;
using wstest::EventRow;

namespace {

// The controller address suspension 12 is wired to; Controller() sends its word here unless
// another address is given.
constexpr int kController = 5;
constexpr int kSuspension = 12;

// Builds an expected row with tag "A", no value and the given comment; the steps compare whole row
// vectors, so tag, message and comment must all match exactly.
EventRow A(const QString& message, const QString& comment = {})
{
    return {"A", message, std::nullopt, comment};
}
// Same as A but with tag "I", used for rows that report a condition has ended.
EventRow I(const QString& message, const QString& comment = {})
{
    return {"I", message, std::nullopt, comment};
}

// The comment every suspension event carries in these tests; controller events carry none.
const QString kTSB = QStringLiteral("Термоподвеска вн.№12");

// One silo "3" with suspension 12 of six sensors on controller 5; the checks write into a
// real events log and count through a real indicator.
class Plant
{
public:
    // Wires the record into model.TSBSlots so CheckTSBStates finds it by number 12.
    // ClearEquipmentMarks ties the indicator's acknowledgement to clearing the unacknowledged
    // marks, and ProcessPendingMessages is a no-op so nothing else runs during the checks.
    explicit Plant(const QString& logFolder)
    {
        TSilageDeclare d;
        d.ID = 2;
        d.NO = "3";
        d.GROUP = "Силос";
        d.TSBCOUNT = 1;
        object = std::make_unique<PlantObject>(model, d);
        TTSBRecord* r = object->GetTSB(0);
        r->Number = kSuspension;
        r->Address = kController;
        r->Count = 6;
        model.TSBSlots[kSuspension] = r;
        log.Open(logFolder);
        alarms.ProcessPendingMessages = [] {};
        alarms.Log = &log;
        states.Log = &log;
        alarms.ClearEquipmentMarks = [this] { states.ClearUnackedMarks(); };
    }

    // Dereferences the slot set in the constructor; the pointer comes from object, so it is valid
    // only while this Plant lives.
    TTSBRecord& Record() { return *model.TSBSlots[kSuspension]; }

    // Every other address is left at 0 in the array, so each call also reports all other
    // controllers as answering with no fault; Controller(w, 6) sends 0 to controller 5.
    void Controller(int16_t word, int address = kController)
    {
        std::array<int16_t, kDeviceAddressCount> words{};
        words[size_t(address)] = word;
        states.CheckDeviceStates(words);
    }
    // Like Controller, but sets several addresses in one check; unlisted addresses get 0.
    void Words(std::initializer_list<std::pair<int, int16_t>> changed)
    {
        std::array<int16_t, kDeviceAddressCount> words{};
        for (const auto& [address, word] : changed)
            words[size_t(address)] = word;
        states.CheckDeviceStates(words);
    }
    // The state is cast to int16_t for the call, and statuses default to all zero. The result is
    // what CheckTSBStates returns, false when the suspension is not evaluated.
    bool Suspension(uint16_t state, std::array<uint8_t, 20> statuses = {})
    {
        return states.CheckTSBStates(kSuspension, int16_t(state), statuses.data(), 20);
    }
    // Rows written since the last call.
    std::vector<EventRow> NewRows()
    {
        // Rereads the whole log each time and returns only the rows past seen; this relies on rows
        // only being appended, since a shorter log would put begin() + seen past the end.
        std::vector<EventRow> all = wstest::ReadEventRows(log.FileName());
        std::vector<EventRow> fresh(all.begin() + qsizetype(seen), all.end());
        seen = all.size();
        return fresh;
    }

    PlantModel model;
    std::unique_ptr<PlantObject> object;
    EventLog log;
    AlarmIndicator alarms;
    EquipmentStates states{model, alarms};
    // Number of rows already returned by NewRows; calling NewRows and dropping the result discards
    // rows a test does not check.
    size_t seen = 0;
};

// j is zero-based and must be below 20: Sensor(3, 4) gives the fourth sensor status 4, which the
// messages call the 4th sensor.
std::array<uint8_t, 20> Sensor(int j, uint8_t status)
{
    std::array<uint8_t, 20> s{};
    s[size_t(j)] = status;
    return s;
}

class EquipmentStatesTest : public ::testing::Test
{
protected:
    // A fixed clock that is never advanced, so every event in a test gets the same time.
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 5, 3, 0)};
    QTemporaryDir dir;
    void SetUp() override
    {
        // Installed before each test and removed in TearDown so no test leaves its clock behind.
        platform::SetDefaultClock(&clock);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { platform::SetDefaultClock(nullptr); }
};

// conditions is the indicator's ConditionCount and signals its View().Counter; the counter does
// not drop when a condition ends, e.g. after the link returns there are 0 conditions but still 1
// signal.
struct ControllerStep
{
    const char* name;
    int16_t word;
    std::vector<EventRow> events;
    int conditions;
    int signals;
};

// Each step feeds one word to controller 5 and checks only the rows written by that step, so order
// matters: a step's expectations depend on all the steps before it.
void RunControllerSteps(Plant& p, const std::vector<ControllerStep>& steps)
{
    for (const ControllerStep& s : steps) {
        SCOPED_TRACE(s.name);
        p.Controller(s.word);
        EXPECT_EQ(p.NewRows(), s.events);
        EXPECT_EQ(p.alarms.ConditionCount(), s.conditions);
        EXPECT_EQ(p.alarms.View().Counter, s.signals);
    }
}

TEST_F(EquipmentStatesTest, LinkLossAndRecovery)
{
    Plant p(dir.path());
    // A word of -1 is treated as no answer; -2 right after the loss writes nothing new, and only 0
    // ends the loss.
    RunControllerSteps(p,
                       {
                           {"answers", 0, {}, 0, 0},
                           {"stops answering", -1, {A("Нет связи с устройством №5")}, 1, 1},
                           {"still silent", -1, {}, 1, 1},
                           {"exchange error after the loss", -2, {}, 1, 1},
                           {"answers again", 0, {I("Восстановлена связь с устройством №5")}, 0, 1},
                       });
    EXPECT_TRUE(p.alarms.View().PanelVisible); // the signal waits for the acknowledgement
    p.alarms.AcknowledgeAlarms("Петров");
    EXPECT_FALSE(p.alarms.View().PanelVisible);
}

TEST_F(EquipmentStatesTest, ALinkLossForgetsTheLatchedFaultsWithoutEvents)
{
    Plant p(dir.path());
    // Two faults give two rows but one condition; on the link loss that condition is dropped and
    // the link's is raised, so conditions stay at 1 while the counter rises from 2 to 3.
    RunControllerSteps(
        p, {
               {"two faults: one condition for the controller",
                0x0011,
                {A("Неисправно ПЗУ на устройстве №5"),
                 A("Занижено напряжение питания на устройстве №5")},
                1,
                2},
               // Nobody saw the faults end: only the link loss is written; the faults'
               // condition is counted down once, the link's counted.
               {"link lost", -1, {A("Нет связи с устройством №5")}, 1, 3},
               {"still lost", -1, {}, 1, 3},
               {"back with one fault",
                0x0010,
                {I("Восстановлена связь с устройством №5"),
                 A("Занижено напряжение питания на устройстве №5")},
                1,
                4},
               {"fault ends", 0, {I("Нормализовано напряжение питания на устройстве №5")}, 0, 4},
           });
    // After the last step both raised flags for controller 5 are back to 0, so nothing is left to
    // release.
    EXPECT_EQ(p.states.DeviceAlarmRaised[kController], 0);
    EXPECT_EQ(p.states.LinkAlarmRaised[kController], 0);
}

TEST_F(EquipmentStatesTest, FaultsOfOneControllerCountOnceUntilTheLastEnds)
{
    Plant p(dir.path());
    // Each new fault row adds one signal, yet the controller holds one condition until its last
    // fault ends; 0x1024 keeps 0x0020 and its other bits make no row.
    RunControllerSteps(
        p, {
               {"supply low", 0x0010, {A("Занижено напряжение питания на устройстве №5")}, 1, 1},
               {"sensor fault too",
                0x0810,
                {A("Неисправность цифрового датчика Тос на устройстве №5")},
                1,
                2},
               {"supply normal, sensor still faulty",
                0x0800,
                {I("Нормализовано напряжение питания на устройстве №5")},
                1,
                2},
               {"one fault changes to another",
                0x0020,
                {A("Завышено напряжение питания на устройстве №5"),
                 I("Восстановлена работоспособность датчика Тос на устройстве №5")},
                1,
                3},
               {"unlatched bits are ignored", 0x1024, {}, 1, 3},
               {"all well", 0, {I("Нормализовано напряжение питания на устройстве №5")}, 0, 3},
           });
}

TEST_F(EquipmentStatesTest, SwitchingTheAlarmsOffAndOnKeepsTheCountBalanced)
{
    Plant p(dir.path());
    p.Words({{5, -1}, {6, 0x0001}});
    EXPECT_EQ(p.alarms.ConditionCount(), 2);
    p.NewRows();

    // Turning both kinds of alarm off releases the two conditions without any row.
    p.states.Settings = {false, false};
    p.Words({{5, -1}, {6, 0x0001}});
    EXPECT_EQ(p.alarms.ConditionCount(), 0);
    EXPECT_TRUE(p.NewRows().empty()); // released without events

    // The acknowledgement's rows are discarded so the final check sees only the two recovery rows.
    p.alarms.AcknowledgeAlarms("Петров");
    p.NewRows();
    p.states.Settings = {true, true};
    p.Words({{5, -1}, {6, 0x0001}});
    // Counted again; the link loss is acknowledged and not signalled again, the known
    // fault signals anew.
    EXPECT_EQ(p.alarms.ConditionCount(), 2);
    EXPECT_EQ(p.alarms.View().Counter, 1);
    p.Words({{5, -1}, {6, 0}});
    EXPECT_EQ(p.alarms.ConditionCount(), 1);
    p.Words({{5, 0}, {6, 0}});
    EXPECT_EQ(p.alarms.ConditionCount(), 0);
    EXPECT_EQ(p.NewRows(),
              (std::vector<EventRow>{I("Восстановлена работоспособность ПЗУ на устройстве №6"),
                                     I("Восстановлена связь с устройством №5")}));
}

// Unlike ControllerStep, no signal count is checked here.
struct SensorStep
{
    const char* name;
    uint16_t state;
    std::array<uint8_t, 20> statuses;
    std::vector<EventRow> events;
    int conditions;
};

// Every step must be evaluated, so each Suspension call is expected to return true.
void RunSensorSteps(Plant& p, const std::vector<SensorStep>& steps)
{
    for (const SensorStep& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(p.Suspension(s.state, s.statuses));
        EXPECT_EQ(p.NewRows(), s.events);
        EXPECT_EQ(p.alarms.ConditionCount(), s.conditions);
    }
}

const QString kShort4 = QStringLiteral("Короткое замыкание 4-го датчика термоподвески в силосе №3");
const QString kShort4Ended =
    QStringLiteral("Устранёно короткое замыкание 4-го датчика термоподвески в силосе №3");
const QString kOpen4 = QStringLiteral("Обрыв 4-го датчика термоподвески в силосе №3");
const QString kOpen4Ended = QStringLiteral("Устранён обрыв 4-го датчика термоподвески в силосе №3");
const QString kFaulty4 = QStringLiteral("Неисправность 4-го датчика термоподвески в силосе №3");
const QString kFaulty4Ended =
    QStringLiteral("Устранена неисправность 4-го датчика термоподвески в силосе №3");

TEST_F(EquipmentStatesTest, SensorShortAndRepair)
{
    Plant p(dir.path());
    RunSensorSteps(p, {
                          {"short", 0x0004, Sensor(3, 4), {A(kShort4, kTSB)}, 1},
                          {"still short", 0x0004, Sensor(3, 4), {}, 1},
                          {"repaired", 0, {}, {I(kShort4Ended, kTSB)}, 0},
                      });
    EXPECT_EQ(p.Record().State, 0);
    EXPECT_EQ(p.Record().UnackedState, 0x0004); // until the acknowledgement
    EXPECT_EQ(p.Record().UnackedStatus[3], 4);
}

TEST_F(EquipmentStatesTest, AFaultChangingToAnotherEndsTheFirst)
{
    struct Case
    {
        const char* name;
        uint16_t fromState;
        uint8_t from;
        uint16_t toState;
        uint8_t to;
        std::vector<EventRow> events;
    };
    const Case cases[] = {
        {"open to short", 0x0008, 8, 0x0004, 4, {I(kOpen4Ended, kTSB), A(kShort4, kTSB)}},
        // The short pass comes after the open one: the short must still end first.
        {"short to open", 0x0004, 4, 0x0008, 8, {I(kShort4Ended, kTSB), A(kOpen4, kTSB)}},
        {"short to faulty, another sensor short",
         0x0004,
         4,
         0x0044,
         64,
         {I(kShort4Ended, kTSB), A(kFaulty4, kTSB),
          A("Короткое замыкание 1-го датчика термоподвески в силосе №3", kTSB)}},
        {"faulty to open", 0x0040, 64, 0x0008, 8, {I(kFaulty4Ended, kTSB), A(kOpen4, kTSB)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        Plant p(folder.path());
        ASSERT_TRUE(p.Suspension(c.fromState, Sensor(3, c.from)));
        p.NewRows();
        std::array<uint8_t, 20> to = Sensor(3, c.to);
        // When the target state has the short bit but sensor 4 is not short, sensor 1 (index 0)
        // gets status 4 so the bit has a sensor behind it; that is why 2 conditions are expected
        // there instead of 1.
        if (c.toState & 0x0004 && c.to != 4)
            to[0] = 4;
        ASSERT_TRUE(p.Suspension(c.toState, to));
        EXPECT_EQ(p.NewRows(), c.events);
        EXPECT_EQ(p.alarms.ConditionCount(), (c.toState & 0x0004 && c.to != 4) ? 2 : 1);
        EXPECT_EQ(p.Record().Status[3], c.to);
        // A zero state ends every condition, so each case also checks that nothing stays counted.
        ASSERT_TRUE(p.Suspension(0));
        EXPECT_EQ(p.alarms.ConditionCount(), 0);
    }
}

TEST_F(EquipmentStatesTest, NoSuchSensorIsNotAFault)
{
    Plant p(dir.path());
    // 0xFE has the bits of open, faulty and short; it is none of them, and it neither
    // raises nor ends a condition.
    RunSensorSteps(p, {
                          {"no such sensor", 0x004C, Sensor(3, 0xFE), {}, 0},
                          {"open", 0x0008, Sensor(3, 8), {A(kOpen4, kTSB)}, 1},
                          {"no such sensor again", 0x004C, Sensor(3, 0xFE), {}, 1},
                          {"open again", 0x0008, Sensor(3, 8), {}, 1},
                          {"no such sensor, open bit clear", 0, Sensor(3, 0xFE), {}, 1},
                          {"open once more", 0x0008, Sensor(3, 8), {}, 1},
                      });
    // The 0xFE reads left the earlier open status in place.
    EXPECT_EQ(p.Record().Status[3], 8);
    EXPECT_EQ(p.Record().State & 0x0008, 0x0008) << "kept, so the condition can end";
    RunSensorSteps(p, {{"repaired", 0, {}, {I(kOpen4Ended, kTSB)}, 0}});
    EXPECT_EQ(p.Record().Status[3], 0);
    EXPECT_EQ(p.Record().State, 0);
}

TEST_F(EquipmentStatesTest, SuspensionConditions)
{
    Plant p(dir.path());
    // In the second step the contact loss is still set, so three conditions are counted but only
    // the two new ones are written.
    RunSensorSteps(
        p,
        {
            {"contact lost", 0x0200, {}, {A("Нет контакта с термоподвеской в силосе №3", kTSB)}, 1},
            {"short and chain fault",
             0x0700,
             {},
             {A("Короткое замыкание термоподвески в силосе №3", kTSB),
              A("Неисправность термоподвески в силосе №3", kTSB)},
             3},
            {"all well",
             0,
             {},
             {I("Восстановлен контакт с термоподвеской в силосе №3", kTSB),
              I("Устранено короткое замыкание термоподвески в силосе №3", kTSB),
              I("Устранена неисправность термоподвески в силосе №3", kTSB)},
             0},
        });
}

TEST_F(EquipmentStatesTest, ASuspensionWithoutLinkIsNotEvaluated)
{
    Plant p(dir.path());
    // The short is counted first; then controller 5 loses its link, which adds the second
    // condition.
    ASSERT_TRUE(p.Suspension(0x0004, Sensor(3, 4)));
    p.Controller(-1);
    p.NewRows();
    // With the link lost the suspension is not evaluated; a state of -1, a number with no record
    // and 1500 are refused as well, and none of them changes the record or writes a row.
    EXPECT_FALSE(p.Suspension(0));
    EXPECT_FALSE(p.states.CheckTSBStates(kSuspension, -1, nullptr, 0));
    EXPECT_FALSE(p.states.CheckTSBStates(kSuspension + 1, 0, nullptr, 0));
    EXPECT_FALSE(p.states.CheckTSBStates(1500, 0, nullptr, 0));
    EXPECT_TRUE(p.NewRows().empty());
    EXPECT_EQ(p.Record().Status[3], 4);
    EXPECT_EQ(p.alarms.ConditionCount(), 2); // the short and the link
}

} // namespace
