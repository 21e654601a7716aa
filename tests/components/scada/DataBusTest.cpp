#include "DataBusFixture.h"

#include <QEventLoop>
#include <QTimer>

#include <vector>

using display::kGraphNoValue;
using display::TGraphHistory;
using namespace scada;

namespace {

// Stands in for a data-bound control: records what the bus asks of it.
class TestControl : public TDataBusControl
{
public:
    // order may be null; when it is given, each update appends this control, so one vector shared
    // by several controls shows the order in which the bus called them.
    explicit TestControl(std::vector<TestControl*>* order = nullptr) : order_(order) {}
    // Counts the call, records the order and copies the value of the analog input at
    // parameterIndex. When FindAnalogInput finds no input at that index, shown keeps its old
    // value, as control c shows with index 7.
    void DataBusUpdate(TDataBus& bus) override
    {
        ++updates;
        if (order_)
            order_->push_back(this);
        if (TAnalogParameter* input = bus.FindAnalogInput(parameterIndex))
            shown = input->GetValue();
    }
    // Counts activations; ActivationOffersHistoriesToControlsWhenKept expects exactly one while
    // histories are kept.
    void DataBusActivated(TDataBus&) override { ++activations; }
    // Keeps every bus that reports its end, so a test can tell which of two buses sent it.
    void DataBusDestroyed(TDataBus& bus) override { destroyed.push_back(&bus); }

    // Index of the analog input read on each update; the default 0 is the first sensor.
    int parameterIndex = 0;
    double shown = 0;
    int updates = 0;
    int activations = 0;
    std::vector<TDataBus*> destroyed;

private:
    // Not owned by the control; null when no order is recorded.
    std::vector<TestControl*>* order_;
};

// Stands in for a trend showing a bus history.
class TestTrend : public display::TGraphHistoryListener
{
public:
    // Registers as the history's listener, so the history's end comes back through
    // HistoryDestroyed.
    void show(TGraphHistory* history)
    {
        shown = history;
        history->AddListener(this);
    }
    // Clears shown only when the history that ended is the one shown; lost counts every notice.
    void HistoryDestroyed(TGraphHistory* history) override
    {
        if (history == shown)
            shown = nullptr;
        ++lost;
    }
    TGraphHistory* shown = nullptr;
    int lost = 0;
};

} // namespace

// A fresh bus is inactive with its timer stopped, a 1000 ms interval, no report interval, capacity
// or table, multi-parameter records, and histories made and marked authentic.
TEST_F(DataBusFixture, StartsInactiveWithTheDefaults)
{
    EXPECT_FALSE(bus.Active());
    EXPECT_FALSE(bus.Timer()->isActive());
    EXPECT_EQ(bus.Interval(), 1000);
    EXPECT_EQ(bus.ReportInterval(), 0);
    EXPECT_EQ(bus.ReportCapacity(), 0);
    EXPECT_EQ(bus.ReportRecordType(), rtMultiParamsRecord);
    EXPECT_TRUE(bus.MakeHistorys());
    EXPECT_TRUE(bus.HistoryAuthentic);
    EXPECT_TRUE(bus.ReportAuthentic);
    EXPECT_EQ(bus.ReportTable(), nullptr);
}

// One analog input, one analog output, one discrete input and two discrete outputs land in four
// lists. Only the analog input gets a history, so the history count is 1. Getters give null both
// past the end and for a negative index.
TEST_F(DataBusFixture, ParametersGoToTheListOfTheirKindAndDirection)
{
    addSensor(0);
    bus.AddAnalogParameter(new TAnalogParameter(paOutput));
    bus.AddDiscreteParameter(new TDiscreteParameter);
    bus.AddDiscreteParameter(new TDiscreteParameter(paOutput));
    bus.AddDiscreteParameter(new TDiscreteParameter(paOutput));
    EXPECT_EQ(bus.GetAnalogInpsCount(), 1);
    EXPECT_EQ(bus.GetAnalogOutsCount(), 1);
    EXPECT_EQ(bus.GetDiscreteInpsCount(), 1);
    EXPECT_EQ(bus.GetDiscreteOutsCount(), 2);
    EXPECT_EQ(bus.GetHistoryCount(), 1);
    EXPECT_EQ(bus.GetAnalogInput(1), nullptr);
    EXPECT_EQ(bus.GetDiscreteOutput(-1), nullptr);
    EXPECT_EQ(bus.GetAnalogHistory(1), nullptr);

    // DeleteParameters empties every list, the histories included, so the sum is 0.
    bus.DeleteParameters();
    EXPECT_EQ(bus.GetAnalogInpsCount() + bus.GetAnalogOutsCount() + bus.GetDiscreteInpsCount() +
                  bus.GetDiscreteOutsCount() + bus.GetHistoryCount(),
              0);
}

// An index outside 0..count-1 gives 0 and an error whose text names the range; with two sensors it
// reads 0..1.
TEST_F(DataBusFixture, BadInputIndexShowsTheRangeAndGivesZero)
{
    addSensor(0);
    addSensor(1);
    setDegrees(0, 20);
    EXPECT_EQ(bus.GetAnalogInpValue(0), 20.0);
    EXPECT_TRUE(messages.messages.isEmpty());
    for (int index : {2, -1}) {
        EXPECT_EQ(bus.GetAnalogInpValue(index), 0.0);
        ASSERT_FALSE(messages.messages.isEmpty());
        const RecordedMessage& m = messages.messages.last();
        EXPECT_EQ(m.kind, TScadaMessageKind::Error);
        EXPECT_EQ(m.caption, QStringLiteral("TDataBus::AnalogInpValue"));
        EXPECT_EQ(m.text, QStringLiteral("Значение параметра должно находиться в диапазоне 0..1"));
    }
    // Lists with no members give 0 or false here as well.
    EXPECT_EQ(bus.GetAnalogOutValue(0), 0.0);
    EXPECT_FALSE(bus.GetDiscreteInpValue(0));
    EXPECT_FALSE(bus.GetDiscreteOutValue(3));
}

struct IntervalCase
{
    int interval;
    int reportInterval;
    int expected;
};

// The report interval is rounded to the nearest whole number of intervals, with one interval as
// the least. With 15000: 50000 is 3.33 intervals and gives 45000; 52500 is 3.5 and rounds up to
// 60000; 10000, 0 and -30000 all give 15000.
TEST_F(DataBusFixture, ReportIntervalIsAWholeMultipleOfTheInterval)
{
    const IntervalCase cases[] = {
        {15000, 60000, 60000},    {15000, 50000, 45000}, {15000, 10000, 15000},
        {15000, 52500, 60000},    {15000, 0, 15000},     {15000, -30000, 15000},
        {1000, 3600000, 3600000},
    };
    for (const IntervalCase& c : cases) {
        TDataBus fresh;
        fresh.SetInterval(c.interval);
        fresh.SetReportInterval(c.reportInterval);
        EXPECT_EQ(fresh.ReportInterval(), c.expected) << c.interval << " " << c.reportInterval;
    }
}

// A new interval rounds the stored report interval again. With 25000, 60000 is 2.4 intervals and
// gives 50000; with 70000, 50000 is 0.71 of an interval and goes up to one, 70000.
TEST_F(DataBusFixture, ChangingTheIntervalRoundsTheReportInterval)
{
    bus.SetInterval(15000);
    bus.SetReportInterval(60000);
    bus.SetInterval(25000); // 60000 is 2.4 intervals
    EXPECT_EQ(bus.ReportInterval(), 50000);
    bus.SetInterval(70000);
    EXPECT_EQ(bus.ReportInterval(), 70000);
}

// An interval of zero or less stops the timer but leaves the report interval alone. A later
// positive interval restarts the timer with that interval while the bus is active.
TEST_F(DataBusFixture, IntervalOfZeroOrLessStopsTheTimerAndKeepsTheReportInterval)
{
    bus.SetInterval(15000);
    bus.SetReportInterval(60000);
    bus.SetActive(true);
    EXPECT_TRUE(bus.Timer()->isActive());
    for (int interval : {0, -1000}) {
        bus.SetInterval(interval);
        EXPECT_FALSE(bus.Timer()->isActive()) << interval;
        EXPECT_EQ(bus.ReportInterval(), 60000) << interval;
    }
    bus.SetInterval(15000);
    EXPECT_TRUE(bus.Timer()->isActive());
    EXPECT_EQ(bus.Timer()->interval(), 15000);
    bus.SetActive(false);
    EXPECT_FALSE(bus.Timer()->isActive());
}

// Switching on performs one update, so the history holds one point. Setting the same state again
// adds none.
TEST_F(DataBusFixture, ActivationUpdatesOnceAndRunsTheTimer)
{
    addSensor(0);
    setDegrees(0, 21);
    bus.SetActive(true);
    EXPECT_TRUE(bus.Active());
    EXPECT_TRUE(bus.Timer()->isActive());
    EXPECT_EQ(bus.GetAnalogHistory(0)->Count(), 1);
    bus.SetActive(true); // no change, no update
    EXPECT_EQ(bus.GetAnalogHistory(0)->Count(), 1);
}

// Point arguments are in seconds: kStart is in days, so it is multiplied by 86400, and the second
// update 15000 ms later lands at +15.
TEST_F(DataBusFixture, EachUpdateAddsOnePointPerInputAtTheUpdateTime)
{
    addSensor(0);
    addSensor(1);
    setDegrees(0, 20.5);
    setDegrees(1, -3);
    bus.Refresh(false);
    clock.advanceMs(15000);
    setDegrees(0, 21);
    bus.Refresh(false);

    const TGraphHistory& first = *bus.GetAnalogHistory(0);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_DOUBLE_EQ(first.GetFuncPoint(0).Arg, kStart * 86400);
    EXPECT_DOUBLE_EQ(first.GetFuncPoint(1).Arg, kStart * 86400 + 15);
    EXPECT_EQ(first.GetFuncPoint(0).Func, 20.5);
    EXPECT_EQ(first.GetFuncPoint(1).Func, 21.0);
    EXPECT_EQ(bus.GetAnalogHistory(1)->GetFuncPoint(1).Func, -3.0);
}

// The fixture treats this raw word as out of range, so it becomes a gap. With HistoryAuthentic
// off, the converted -128 is stored instead. HoldLastValue does not stop the gap once
// HistoryAuthentic is on again: the fourth point, index 3, is a gap.
TEST_F(DataBusFixture, OutOfRangeInputEntersItsHistoryAsAGap)
{
    addSensor(0);
    words[0] = qint16(0x8000);
    bus.Refresh(false);
    EXPECT_EQ(bus.GetAnalogHistory(0)->GetFuncPoint(0).Func, kGraphNoValue);

    bus.HistoryAuthentic = false;
    bus.Refresh(false);
    EXPECT_EQ(bus.GetAnalogHistory(0)->GetFuncPoint(1).Func, -128.0);

    bus.GetAnalogInput(0)->HoldLastValue = true;
    setDegrees(0, 30);
    bus.Refresh(false);
    words[0] = qint16(0x8000);
    bus.HistoryAuthentic = true;
    bus.Refresh(false);
    EXPECT_EQ(bus.GetAnalogHistory(0)->GetFuncPoint(3).Func, kGraphNoValue);
}

// With depth 4, six ticks with values 1..6 leave 3, 4, 5, 6: each point past the depth drops the
// oldest.
TEST_F(DataBusFixture, HistoriesStayBoundedAndDropTheOldest)
{
    addSensor(0);
    bus.GetAnalogHistory(0)->SetMaxDepth(4);
    for (int i = 1; i <= 6; ++i) {
        setDegrees(0, i);
        timerTick();
    }
    const TGraphHistory& history = *bus.GetAnalogHistory(0);
    ASSERT_EQ(history.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(history.GetFuncPoint(i).Func, i + 3.0);
}

// Turning histories off deletes them and tells each viewer. Sensors added meanwhile get none, and
// turning histories on again makes one for each of the three analog inputs.
TEST_F(DataBusFixture, MakeHistorysOffDeletesThemAndTellsTheirViewers)
{
    addSensor(0);
    addSensor(1);
    TestTrend trend;
    trend.show(bus.GetAnalogHistory(1));

    bus.SetMakeHistorys(false);
    EXPECT_EQ(bus.GetHistoryCount(), 0);
    EXPECT_EQ(trend.shown, nullptr);
    EXPECT_EQ(trend.lost, 1);
    bus.Refresh(false); // no histories to fill

    addSensor(2);
    EXPECT_EQ(bus.GetHistoryCount(), 0);
    bus.SetMakeHistorys(true);
    EXPECT_EQ(bus.GetHistoryCount(), 3);
}

// Viewers are told both when the parameters are deleted and when the whole bus is deleted.
TEST_F(DataBusFixture, DeletingParametersOrTheBusDetachesHistoryViewers)
{
    addSensor(0);
    TestTrend trend;
    trend.show(bus.GetAnalogHistory(0));
    bus.DeleteParameters();
    EXPECT_EQ(trend.shown, nullptr);

    auto* other = new TDataBus;
    auto* p = new TAnalogParameter;
    other->AddAnalogParameter(p);
    TestTrend second;
    second.show(other->GetAnalogHistory(0));
    delete other;
    EXPECT_EQ(second.shown, nullptr);
    EXPECT_EQ(second.lost, 1);
}

// Registration order is b, then a; AddControl(&a) again adds no second entry, so the count stays
// 3. SetDataBus(nullptr) unregisters a and clears its bus.
TEST_F(DataBusFixture, ControlsAreUpdatedOnceEachInRegistrationOrder)
{
    addSensor(0);
    addSensor(1);
    setDegrees(1, 42);
    std::vector<TestControl*> order;
    TestControl a(&order), b(&order), c(&order);
    b.parameterIndex = 1;
    c.parameterIndex = 7; // does not exist: skipped by the control
    b.SetDataBus(&bus);
    a.SetDataBus(&bus);
    bus.AddControl(&a);
    c.SetDataBus(&bus);
    EXPECT_EQ(bus.GetControlsCount(), 3);

    bus.Refresh(false);
    EXPECT_EQ(order, (std::vector<TestControl*>{&b, &a, &c}));
    EXPECT_EQ(b.shown, 42.0);
    EXPECT_EQ(c.shown, 0.0);

    a.SetDataBus(nullptr);
    EXPECT_EQ(bus.GetControlsCount(), 2);
    EXPECT_EQ(a.DataBus(), nullptr);
}

// DataBusActivated is called only while histories are kept; after SetMakeHistorys(false), a new
// activation skips it.
TEST_F(DataBusFixture, ActivationOffersHistoriesToControlsWhenKept)
{
    TestControl control;
    control.SetDataBus(&bus);
    bus.SetActive(true);
    EXPECT_EQ(control.activations, 1);
    bus.SetActive(false);
    bus.SetMakeHistorys(false);
    bus.SetActive(true);
    EXPECT_EQ(control.activations, 1);
}

// A control that ends unregisters itself, so the later Refresh calls nobody. A control on two
// buses loses only the deleted one: its DataBus() becomes null while the other bus still counts
// it.
TEST_F(DataBusFixture, ControlAndBusEachSurviveTheOthersEnd)
{
    {
        TestControl gone;
        gone.SetDataBus(&bus);
    }
    EXPECT_EQ(bus.GetControlsCount(), 0);
    bus.Refresh(false);

    TestControl control;
    auto* other = new TDataBus;
    control.SetDataBus(other);
    bus.AddControl(&control); // registered with two buses
    delete other;
    EXPECT_EQ(control.DataBus(), nullptr);
    ASSERT_EQ(control.destroyed.size(), 1u);
    EXPECT_EQ(control.destroyed[0], other);
    EXPECT_EQ(bus.GetControlsCount(), 1);
}

// First removes second from inside its own update; the bus must not call second afterwards in that
// same pass.
TEST_F(DataBusFixture, ControlRemovedDuringAnUpdateIsNotCalled)
{
    TestControl second;
    struct Remover : TestControl
    {
        TestControl* victim = nullptr;
        void DataBusUpdate(TDataBus& bus) override { bus.RemoveControl(victim); }
    } first;
    first.victim = &second;
    first.SetDataBus(&bus);
    second.SetDataBus(&bus);
    bus.Refresh(false);
    EXPECT_EQ(second.updates, 0);
}

// BeforeUpdate runs before the inputs are read, so the 33 set there is already the history's first
// point when AfterUpdate runs.
TEST_F(DataBusFixture, UpdateHandlersRunAroundTheUpdate)
{
    addSensor(0);
    std::vector<QString> steps;
    bus.BeforeUpdate = [&](TDataBus* sender, bool&) {
        EXPECT_EQ(sender, &bus);
        setDegrees(0, 33); // the application fills its buffer here
        steps.push_back(QStringLiteral("before"));
    };
    bus.AfterUpdate = [&](TDataBus*, bool&) {
        EXPECT_EQ(bus.GetAnalogHistory(0)->GetFuncPoint(0).Func, 33.0);
        steps.push_back(QStringLiteral("after"));
    };
    bus.Refresh(false);
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after")}));
}

// With no report table, ticks gather no report time and UpdateReport stays false, even after
// Refresh(true).
TEST_F(DataBusFixture, WithoutReportTableTheTimerGathersNoReportTime)
{
    bus.SetInterval(15000);
    bus.SetReportInterval(30000);
    for (int i = 0; i < 3; ++i)
        timerTick();
    EXPECT_EQ(bus.ReportAccumulator(), 0);
    EXPECT_FALSE(bus.UpdateReport());
    bus.Refresh(true);
    EXPECT_FALSE(bus.UpdateReport());
}

// The capacity applies at once, but a record type set while active is ignored until the bus is
// inactive.
TEST_F(DataBusFixture, SettersThatWaitForTheirMoment)
{
    bus.SetReportCapacity(100);
    EXPECT_EQ(bus.ReportCapacity(), 100);
    bus.SetActive(true);
    bus.SetReportRecordType(rtSingleParamRecord);
    EXPECT_EQ(bus.ReportRecordType(), rtMultiParamsRecord);
    bus.SetActive(false);
    bus.SetReportRecordType(rtSingleParamRecord);
    EXPECT_EQ(bus.ReportRecordType(), rtSingleParamRecord);
}

// The update done at activation passes the bus itself as sender; a timer tick passes Timer(). The
// 100 ms loop with a 5 ms interval lets at least one tick happen.
TEST_F(DataBusFixture, TheTimerCallsOnTickWithItselfAsSender)
{
    struct RecordingBus : TDataBus
    {
        void OnTick(QObject* sender) override
        {
            senders.push_back(sender);
            TDataBus::OnTick(sender);
        }
        std::vector<QObject*> senders;
    } recording;
    recording.SetInterval(5);
    recording.SetActive(true);
    ASSERT_FALSE(recording.senders.empty());
    EXPECT_EQ(recording.senders[0], &recording); // the update at activation

    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    recording.SetActive(false);
    ASSERT_GE(recording.senders.size(), 2u);
    EXPECT_EQ(recording.senders.back(), recording.Timer());
}
