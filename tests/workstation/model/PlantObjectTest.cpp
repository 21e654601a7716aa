/*
 * Tests how PlantObject evaluates sensor data and keeps its model tables. EvaluatedObject builds a
 * PlantModel and a silage declaration, wires each suspension's sensors to consecutive inputs of a
 * sensor bus over model.SensorRaw, and attaches a max history. Tests write temperatures with Read,
 * call UpdateReadings, then check extremes, places, level and suspension maxima, the rate taken
 * from the history, and alarm sets. Other tests cover group extremes, the TSBSlots and SilageSlots
 * tables, default objects, size by form, and texts and settings shared through the container tree.
 */
#include "workstation/model/PlantObject.h"
#include "support/SensorInput.h"

#include <QString>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <span>

using namespace ws;

namespace {

// Used both as the "no data" input to Read and as the expected result wherever nothing could be
// evaluated.
constexpr double None = kNoTemperature;

// An object with suspensions of the given sensor counts, its sensors on inputs 1, 2, ...
// of a sensor bus over the model's raw buffer (1/256 degree, valid -55..125).
class EvaluatedObject
{
public:
    // counts gives one entry per suspension, each its sensor count. requPeriod sets the
    // workstation's poll period and the history depth. busInterval is the sensor bus's own
    // interval.
    explicit EvaluatedObject(std::vector<int> counts, int requPeriod = 15000,
                             int busInterval = 15000)
        : model(Settings(requPeriod))
    {
        TSilageDeclare d;
        d.ID = 4;
        d.NO = "5";
        d.GROUP = "Силос";
        d.TSBCOUNT = int16_t(counts.size());
        // These limits are what the alarm test relies on: TMIN 0, TMAX 30, rise limit 0.25 and
        // fall limit 0.5 degrees per hour.
        d.TMIN = 0;
        d.TMAX = 30;
        d.TINC = 0.25;
        d.TDEC = 0.5;
        object = std::make_unique<PlantObject>(model, d);
        bus.SetInterval(busInterval);
        // Input 0 is registered but no suspension uses it, so the sensors' inputs 1, 2, ... line
        // up with SensorRaw[k + 1] in Read.
        AddInput(0);
        int input = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            TTSBRecord* r = object->GetTSB(int(i));
            r->Count = uint16_t(counts[i]);
            for (int j = 0; j < counts[i]; ++j) {
                // For example, counts {3, 1, 2} give suspension 0 inputs 1..3, suspension 1 input
                // 4 and suspension 2 inputs 5 and 6.
                r->Input[j] = int16_t(++input);
                AddInput(input);
            }
        }
        object->SetDataBus(&bus);
        // The depth is 28 800 000 ms divided by the period: 1920 points at 15 000 ms. A zero or
        // negative period falls back to 15 000.
        history.SetMaxDepth(28800000 / (requPeriod > 0 ? requPeriod : 15000));
        object->SetMaxHistory(&history);
    }

    static WorkstationSettings Settings(int requPeriod)
    {
        WorkstationSettings s;
        s.RequPeriod = requPeriod;
        return s;
    }

    void AddInput(int i) { testsupport::AddSensorInput(bus, model.SensorRaw, i); }

    // Sets sensor values (None: no data) in input order.
    void Read(std::vector<double> values)
    {
        // Every raw word is reset to no data first, so sensors left out of values, or given None,
        // read as missing.
        std::fill(model.SensorRaw.begin(), model.SensorRaw.end(), kSensorNoData);
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k] != None)
                model.SensorRaw[k + 1] = int16_t(std::lround(values[k] * 256));
        }
    }

    // A history whose weighted mean step gives `rate` degrees per hour on a bus of
    // 900 000 ms: the points 10, 10, 10 + 3/8 rate.
    void HistoryForRate(double rate)
    {
        // Worked check with rate 0.8: the points are 10, 10, 10.3. The steps are 0 (weight 1) and
        // 0.3 (weight 2), so the weighted mean is 0.6 / 3 = 0.2 per point. At 900 000 ms per point
        // that is 0.2 × 4 = 0.8 per hour.
        history.Clear();
        history.Add(0, 10);
        history.Add(1, 10);
        history.Add(2, 10 + rate * 3 / 8);
    }

    PlantModel model;
    scada::TDataBus bus;
    display::TGraphHistory history;
    std::unique_ptr<PlantObject> object;
};

} // namespace

TEST(PlantObjectTest, ExtremesMeanAndPlaces)
{
    struct Case
    {
        const char* what;
        std::vector<int> counts;
        std::vector<double> values;
        double max, min, ave;
        TSensorPlace maxPlace, minPlace;
    };
    // Places are {suspension, sensor}. For "one suspension" the mean is (10 + 12.5 + 11) / 3 =
    // 11.1667. For "negative readings" the maximum -3 sits on suspension 1, sensor 0.
    const Case cases[] = {
        {"one suspension", {3}, {10, 12.5, 11}, 12.5, 10, 11.1666666667, {0, 1}, {0, 0}},
        {"ties keep the first place", {2, 2}, {14, 9, 14, 9}, 14, 9, 11.5, {0, 0}, {0, 1}},
        {"sensors without data are skipped",
         {2, 2},
         {None, 20, None, 18},
         20,
         18,
         19,
         {0, 1},
         {1, 1}},
        {"-127.6 is no reading", {2}, {-127.6, 3}, 3, 3, 3, {0, 1}, {0, 1}},
        {"out of range is no reading", {2}, {130, 3}, 3, 3, 3, {0, 1}, {0, 1}},
        {"negative readings", {1, 1}, {-20.5, -3}, -3, -20.5, -11.75, {1, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EvaluatedObject e(c.counts);
        e.Read(c.values);
        // The extremes are only taken here. Read alone changes only the raw buffer.
        e.object->UpdateReadings();
        EXPECT_NEAR(e.object->MaxTemp(), c.max, 1e-9) << c.what;
        EXPECT_NEAR(e.object->MinTemp(), c.min, 1e-9) << c.what;
        EXPECT_NEAR(e.object->AveTemp(), c.ave, 1e-9) << c.what;
        EXPECT_EQ(e.object->MaxPlace(), c.maxPlace) << c.what;
        EXPECT_EQ(e.object->MinPlace(), c.minPlace) << c.what;
    }
}

TEST(PlantObjectTest, LevelAndSuspensionMaxima)
{
    EvaluatedObject e({3, 1, 2});
    // Level j is sensor j of every suspension. Level 0 takes 10, 15 and 12, so its maximum is 15.
    // Level 1 takes only 22 and a missing reading. The level count is the longest suspension, 3.
    // No UpdateReadings is called, so these maxima are read straight from the bus.
    e.Read({10, 22, 5, /**/ 15, /**/ 12, None});
    EXPECT_EQ(e.object->GetLevelCount(), 3);
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(0), 15);
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(1), 22);
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(2), 5) << "shorter suspensions add nothing";
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(3), None);
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(-1), None);
    EXPECT_DOUBLE_EQ(e.object->GetTSBMax(0), 22);
    EXPECT_DOUBLE_EQ(e.object->GetTSBMax(1), 15);
    EXPECT_DOUBLE_EQ(e.object->GetTSBMax(2), 12);
    EXPECT_DOUBLE_EQ(e.object->GetTSBMax(3), None);
    // Without a bus every maximum is None, even for indexes that were valid before.
    e.object->SetDataBus(nullptr);
    EXPECT_DOUBLE_EQ(e.object->GetTSBMax(0), None);
    EXPECT_DOUBLE_EQ(e.object->GetLevelMax(0), None);
}

// The maxima taken along with the readings are those of GetLevelMax and GetTSBMax, bit for
// bit, whatever the suspensions' lengths and readings, and the readings stay as without.
TEST(PlantObjectTest, MaximaTakenWithTheReadingsAreTheSingleMaxima)
{
    struct Case
    {
        const char* what;
        std::vector<int> counts;
        std::vector<double> values;
        size_t levels; // levels asked for
        bool bus;
        // The default matches the bus's valid range. The last case lowers it to check the edge
        // where the maxima and the extremes differ.
        double lowLimit = -55;
    };
    const Case cases[] = {
        {"suspensions of different lengths", {3, 1, 2}, {10, 22, 5, 15, 12, None}, 3, true},
        {"fewer levels asked than there are", {3, 2}, {1, 2, 3, 4, 5}, 2, true},
        {"more levels asked than there are", {2}, {7, 8}, 4, true},
        {"no data, out of range, -127.6", {4}, {None, 130, -127.6, -20.5}, 4, true},
        {"every reading missing", {2, 2}, {None, None, None, None}, 2, true},
        // A correction can lower the limit to just above the no-data word: a reading that
        // rounds to -128 counts for the maxima though not for the extremes.
        {"-127.6 the only reading", {2, 1}, {None, -127.6, -127.6}, 2, true, -127.9},
        {"no sensors", {0, 0}, {}, 1, true},
        {"no suspensions", {}, {}, 2, true},
        {"no sensor bus", {2, 1}, {3, 4, 5}, 2, false},
    };
    // Bits are compared so that a sign of zero or a NaN that differs still fails, not only values
    // that differ.
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& c : cases) {
        EvaluatedObject e(c.counts);
        for (int k = 0; k < e.bus.GetAnalogInpsCount(); ++k)
            e.bus.GetAnalogInput(k)->LowLimit = c.lowLimit;
        e.Read(c.values);
        if (!c.bus)
            e.object->SetDataBus(nullptr);
        e.object->UpdateReadings();
        const double max = e.object->MaxTemp(), min = e.object->MinTemp();
        const double ave = e.object->AveTemp();
        // Both buffers start at 1.0 so that an unwritten cell shows up. tsbMax has one cell past
        // the span that is handed over, and it must stay untouched.
        std::vector<double> levelMax(c.levels, 1.0);
        std::vector<double> tsbMax(c.counts.size() + 1, 1.0);
        // The second pass with output spans must leave MaxTemp, MinTemp and AveTemp as the plain
        // pass set them.
        e.object->UpdateReadings(levelMax, std::span(tsbMax).first(c.counts.size()));
        EXPECT_EQ(bits(e.object->MaxTemp()), bits(max)) << c.what;
        EXPECT_EQ(bits(e.object->MinTemp()), bits(min)) << c.what;
        EXPECT_EQ(bits(e.object->AveTemp()), bits(ave)) << c.what;
        for (size_t j = 0; j < c.levels; ++j)
            EXPECT_EQ(bits(levelMax[j]), bits(e.object->GetLevelMax(int(j))))
                << c.what << ", level " << j;
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(bits(tsbMax[i]), bits(e.object->GetTSBMax(int(i))))
                << c.what << ", suspension " << i;
        EXPECT_EQ(tsbMax.back(), 1.0) << c.what << ": nothing past the suspensions";
    }
}

TEST(PlantObjectTest, KindByItsSuspensions)
{
    struct Case
    {
        std::vector<int> counts;
        int kind;
    };
    // An empty object is kind 0. One suspension is kind 1 when it has 0 or 1 sensors and kind 2
    // when it has 6. Two suspensions are kind 3.
    const Case cases[] = {{{}, 0}, {{1}, 1}, {{0}, 1}, {{6}, 2}, {{1, 1}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(EvaluatedObject(c.counts).object->GetKind(), c.kind) << c.counts.size();
}

TEST(PlantObjectTest, RateFromTheHistory)
{
    constexpr double N = display::kGraphNoValue;
    struct Case
    {
        const char* what;
        int requPeriod, busInterval;
        std::vector<double> points;
        // The rate is preset to 99 before each run, so a kept rate reads back as 99.
        double rate; // NAN: kept
    };
    // For "weighted steps" the steps 0.5 (weight 1) and 1.0 (weight 2) give 2.5 / 3 per point, × 4
    // = 10/3. For the gap case only the pairs 10→11 (weight 1) and 12→14 (weight 2) count, giving
    // 5/3 × 4. A zero period uses 15 000 ms, so 3 points are too few.
    const Case cases[] = {
        {"weighted steps", 900000, 900000, {10.0, 10.5, 11.5}, 10.0 / 3},
        {"two points are not more than the threshold", 900000, 900000, {10, 11}, NAN},
        {"all no value", 900000, 900000, {N, N, N}, 0.0},
        {"a gap breaks both its pairs", 900000, 900000, {10, 11, N, 12, 14}, (1 + 2 * 2) / 3.0 * 4},
        {"a zero period stands for the default", 0, 900000, {10, 11, 12}, NAN},
        {"a zero bus interval takes the period", 900000, 0, {10.0, 10.5, 11.5}, 10.0 / 3},
    };
    for (const Case& c : cases) {
        EvaluatedObject e({1}, c.requPeriod, c.busInterval);
        e.object->SetRate(99);
        for (size_t k = 0; k < c.points.size(); ++k)
            e.history.Add(double(k), c.points[k]);
        // A live reading is given, since with no reading the rate is kept (see the no-reading
        // test).
        e.Read({20});
        e.object->UpdateReadings();
        if (std::isnan(c.rate)) {
            EXPECT_EQ(e.object->Rate(), 99) << c.what;
        } else {
            EXPECT_NEAR(e.object->Rate(), c.rate, 1e-9) << c.what;
        }
    }
}

TEST(PlantObjectTest, RateNeedsMoreThanHalfAnHourOfHistory)
{
    // At 15 000 ms half an hour is 120 points, and the history must exceed that. With 121 points
    // each step is 0.01, × 3 600 000 / 15 000 = 2.4 per hour.
    for (int points : {120, 121}) {
        EvaluatedObject e({1});
        e.object->SetRate(99);
        for (int k = 0; k < points; ++k)
            e.history.Add(k, 10 + k * 0.01);
        e.Read({20});
        e.object->UpdateReadings();
        if (points == 120) {
            EXPECT_EQ(e.object->Rate(), 99);
        } else {
            EXPECT_NEAR(e.object->Rate(), 0.01 * 240, 1e-9);
        }
    }
}

TEST(PlantObjectTest, AlarmsRaisedAndReleased)
{
    // TMIN 0, TMAX 30, TINC 0.25, TDEC 0.5; each step's changes are reported (emptied)
    // before the next, as the poll path does.
    using A = TSilageAlarms;
    struct Step
    {
        const char* what;
        double value; // every sensor reads it
        double rate;
        A state, raised, released;
    };
    // The steps show that reaching a limit exactly neither raises nor keeps an alarm. A rise of
    // 0.3 enters the fast-rise alarm, while 1.5 and 2.0 do not, and 2.0 also does not release it.
    // A fall of 0.6 or of 5.0 raises the fast-fall alarm. No data keeps every alarm as it was.
    const Step steps[] = {
        {"normal", 20, 0.0, {}, {}, {}},
        {"equal to TMAX is not above", 30, 0.0, {}, {}, {}},
        {"above TMAX", 30.5, 0.0, {saAboveTMAX}, {saAboveTMAX}, {}},
        {"still above: nothing new", 31, 0.0, {saAboveTMAX}, {}, {}},
        {"back", 29, 0.0, {}, {}, {saAboveTMAX}},
        {"below TMIN", -0.5, 0.0, {saBelowTMIN}, {saBelowTMIN}, {}},
        {"equal to TMIN is not below", 0, 0.0, {}, {}, {saBelowTMIN}},
        {"rise within the band", 10, 0.3, {saFastRise}, {saFastRise}, {}},
        {"rise of 2.0 neither enters nor leaves", 10, 2.0, {saFastRise}, {}, {}},
        {"no data keeps everything", None, -3.0, {saFastRise}, {}, {}},
        {"rise equal to TINC leaves", 10, 0.25, {}, {}, {saFastRise}},
        {"rise of 2.0 does not enter", 10, 2.0, {}, {}, {}},
        {"rise of 1.5 does not enter", 10, 1.5, {}, {}, {}},
        {"fast fall", 10, -0.6, {saFastFall}, {saFastFall}, {}},
        {"fall equal to TDEC leaves", 10, -0.5, {}, {}, {saFastFall}},
        {"steep fall has no band", 10, -5.0, {saFastFall}, {saFastFall}, {}},
    };
    // One object serves all steps, so each alarm state carries into the next step. The 900 000 ms
    // period lets HistoryForRate's three points exceed the half-hour threshold.
    EvaluatedObject e({2}, 900000, 900000);
    for (const Step& s : steps) {
        e.HistoryForRate(s.rate);
        e.Read({s.value, s.value});
        e.object->UpdateReadings();
        EXPECT_EQ(e.object->AlarmState(), s.state) << s.what;
        EXPECT_EQ(e.object->RaisedAlarms(), s.raised) << s.what;
        EXPECT_EQ(e.object->ReleasedAlarms(), s.released) << s.what;
        // Emptying both sets after each step makes the next step's sets hold only that step's
        // changes.
        e.object->SetRaisedAlarms({});
        e.object->SetReleasedAlarms({});
    }
}

TEST(PlantObjectTest, ZeroLimitsSwitchTheRateChecksOff)
{
    EvaluatedObject e({1}, 900000, 900000);
    // With both rate limits at 0, neither a rise nor a fall of 1.0 per hour raises anything.
    e.object->SetLimits(0, 30, 0.0, 0.0);
    for (double rate : {1.0, -1.0}) {
        e.HistoryForRate(rate);
        e.Read({10});
        e.object->UpdateReadings();
        EXPECT_TRUE(e.object->AlarmState().Empty()) << rate;
    }
}

TEST(PlantObjectTest, NoReadingKeepsPlacesButDrawsNoLeaders)
{
    EvaluatedObject e({2});
    e.Read({12, 14});
    e.object->UpdateReadings();
    ASSERT_TRUE(e.object->LeaderMaxPlace().has_value());
    // The leader places follow MaxPlace and MinPlace while there is a reading: 14 is on sensor 1
    // and 12 is on sensor 0.
    EXPECT_EQ(*e.object->LeaderMaxPlace(), (TSensorPlace{0, 1}));
    EXPECT_EQ(*e.object->LeaderMinPlace(), (TSensorPlace{0, 0}));

    e.object->SetRate(0.7);
    e.Read({None, None});
    // With every sensor missing, the temperatures turn None but MaxPlace, MinPlace and the rate
    // keep their last values. Only the leader places turn empty.
    e.object->UpdateReadings();
    EXPECT_EQ(e.object->MaxTemp(), None);
    EXPECT_EQ(e.object->AveTemp(), None);
    EXPECT_EQ(e.object->MaxPlace(), (TSensorPlace{0, 1})) << "the member keeps its value";
    EXPECT_EQ(e.object->Rate(), 0.7);
    EXPECT_FALSE(e.object->HasReading());
    EXPECT_FALSE(e.object->LeaderMaxPlace().has_value());
    EXPECT_FALSE(e.object->LeaderMinPlace().has_value());

    // Detaching the bus gives None as well, without any new raw data.
    e.object->SetDataBus(nullptr);
    e.object->UpdateReadings();
    EXPECT_EQ(e.object->MinTemp(), None);
}

TEST(PlantObjectTest, GroupTakesItsChildrensExtremes)
{
    PlantModel model;
    TSilageDeclare d;
    d.ID = 0;
    d.TSBCOUNT = 0;
    // The group has ID 0. Each child below declares CNTNR_ID 1, and so counts as one of its
    // children.
    PlantObject group(model, d);
    std::vector<std::unique_ptr<PlantObject>> children;
    const double maxima[] = {None, 12, 18, 18};
    const double minima[] = {None, 3, 7, 2};
    for (int i = 0; i < 4; ++i) {
        d.ID = i + 1;
        d.CNTNR_ID = 1;
        children.push_back(std::make_unique<PlantObject>(model, d));
        children.back()->SetMaxTemp(maxima[i]);
        children.back()->SetMinTemp(minima[i]);
        children.back()->SetMaxPlace({0, int16_t(i + 4)});
        children.back()->SetMinPlace({0, int16_t(i + 8)});
    }
    group.SetRate(0.4);
    // The first child has no data and is skipped. The maximum 18 ties between children 2 and 3,
    // and the first one wins. The group's place is {child index, the child's own sensor field}:
    // {2, 2 + 4} and {3, 3 + 8}. The rate is left at 0.4.
    group.UpdateGroupExtremes();
    EXPECT_EQ(group.GetChildCount(), 4);
    EXPECT_EQ(group.MaxTemp(), 18);
    EXPECT_EQ(group.MaxPlace(), (TSensorPlace{2, 6}));
    EXPECT_EQ(group.MinTemp(), 2);
    EXPECT_EQ(group.MinPlace(), (TSensorPlace{3, 11}));
    EXPECT_EQ(group.Rate(), 0.4);

    // Destroying a child object removes it from its container's count, with no call on the group.
    children.erase(children.begin() + 1);
    EXPECT_EQ(group.GetChildCount(), 3) << "a destroyed child leaves its container";
}

TEST(PlantObjectTest, StateCircleIsDarkRedWhenAnySuspensionIsAboveTMAX)
{
    struct Case
    {
        std::vector<int> counts;
        std::vector<double> values;
        std::optional<uint32_t> color;
    };
    // Any single sensor above TMAX 30 gives the alarm colour, wherever it is, while exactly 30
    // stays normal. An object with no suspensions has no circle at all. No UpdateReadings is
    // called, so the colour comes from the bus directly.
    const Case cases[] = {
        {{2, 2}, {35, 20, 10, 11}, PlantObject::kStateAlarmColor}, // only the first is hot
        {{2, 2}, {10, 11, 20, 35}, PlantObject::kStateAlarmColor},
        {{2, 2}, {10, 11, 20, 30}, PlantObject::kStateNormalColor},
        {{1}, {31}, PlantObject::kStateAlarmColor},
        {{1}, {29}, PlantObject::kStateNormalColor},
        {{}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EvaluatedObject e(c.counts);
        e.Read(c.values);
        EXPECT_EQ(e.object->StateCircleColor(), c.color) << c.values.size();
    }
}

TEST(PlantObjectTest, MadeUpNumbersAreNeverWrittenOrBound)
{
    PlantModel model;
    TSilageDeclare d;
    d.ID = 0;
    d.TSBCOUNT = 3; // default suspensions numbered 1, 2, 3
    PlantObject o(model, d);
    TTSBRecord real;
    real.Number = 2;
    model.TSBSlots[2] = &real; // a real suspension with the same number
    // A cell is given only when the number is at most 1023 and TSBSlots at that number points back
    // to this very record. Number 1500 fails the range check. Number 2 belongs to the foreign
    // record placed in slot 2. Number 3 matches. Index 3 is past the three suspensions.
    o.GetTSB(0)->Number = 1500;
    model.TSBSlots[3] = o.GetTSB(2);
    EXPECT_EQ(o.TSBMaximaCell(0), -1) << "beyond 1023";
    EXPECT_EQ(o.TSBMaximaCell(1), -1) << "the number is another record's";
    EXPECT_EQ(o.TSBMaximaCell(2), 3);
    EXPECT_EQ(o.TSBMaximaCell(3), -1);
}

TEST(PlantObjectTest, FreedRecordsLeaveTheSuspensionTable)
{
    PlantModel model;
    TSilageDeclare d;
    d.ID = 0;
    d.TSBCOUNT = 3;
    auto o = std::make_unique<PlantObject>(model, d);
    for (int i = 0; i < 3; ++i)
        model.TSBSlots[10 + i] = o->GetTSB(i);
    // Shrinking to one suspension clears the table entries of the two records that were dropped.
    o->SetTSBCount(1);
    EXPECT_EQ(model.TSBSlots[10], o->GetTSB(0));
    EXPECT_EQ(model.TSBSlots[11], nullptr);
    EXPECT_EQ(model.TSBSlots[12], nullptr);
    // Destroying the object clears its remaining suspension slot and its own slot, which is ID 0.
    o.reset();
    EXPECT_EQ(model.TSBSlots[10], nullptr);
    EXPECT_EQ(model.SilageSlots[0], nullptr);
}

TEST(PlantObjectTest, DefaultObjectTakesTheLowestFreeSlot)
{
    PlantModel model;
    TSilageDeclare d;
    d.ID = 0;
    PlantObject first(model, d);
    // Slot 0 is taken, so the default object takes slot 1 and is numbered "2". It gets one
    // suspension of 6 sensors and limits from -15 to 35.
    PlantObject second(model);
    EXPECT_EQ(second.Slot(), 1);
    EXPECT_EQ(second.Number(), "2");
    EXPECT_EQ(second.Hint(), "Силос №2");
    EXPECT_EQ(second.TSBCount(), 1);
    EXPECT_EQ(second.GetTSB(0)->Count, 6);
    EXPECT_EQ(second.TMIN(), -15);
    EXPECT_EQ(second.TMAX(), 35);
    // A taken ID throws, and so does 1024, so valid slots run from 0 to 1023.
    EXPECT_THROW(PlantObject(model, d), std::out_of_range) << "slot 0 is taken";
    d.ID = 1024;
    EXPECT_THROW(PlantObject(model, d), std::out_of_range);
}

TEST(PlantObjectTest, SizeByForm)
{
    struct Case
    {
        int form, build, sizeL, sizeW;
        double scale;
        int width, height;
    };
    // The width is SIZEL × scale and the height is SIZEW × scale, each raised to LeastObjectSide
    // of the stored form. For example, 2 × 18 = 36 is raised to 50. Form 4 swaps them: 6 × 18 =
    // 108 becomes the height. Form 0 takes SilagesForm[BUILD - 1], and buildings 0 and 40 fall
    // back to form 1.
    const Case cases[] = {
        {1, 1, 2, 5, 18.0, 50, 90},   // 36 -> at least 50
        {3, 1, 2, 1, 10.0, 34, 34},   // 20 -> at least 34 for form 3
        {1, 1, 2, 1, 10.0, 50, 50},   // with form 1 it is 50
        {4, 1, 6, 4, 18.0, 72, 108},  // form 4 swaps length and width
        {0, 0, 6, 4, 18.0, 108, 72},  // building 0: form 1
        {0, 40, 6, 4, 18.0, 108, 72}, // building beyond 32: form 1
        {0, 2, 6, 4, 18.0, 72, 108},  // building 2's default is form 4
        {0, 2, 2, 1, 10.0, 50, 50},   // a tube by its building's form: still at least 50
        {7, 1, 6, 4, 18.0, 65, 65},   // unknown form: size unchanged
    };
    for (const Case& c : cases) {
        WorkstationSettings s;
        // Building 2 reads this entry, so its objects default to form 4.
        s.SilagesForm[1] = 4;
        PlantModel model(s);
        TSilageDeclare d;
        d.FORM = int16_t(c.form);
        d.BUILD = int16_t(c.build);
        d.SIZEL = int16_t(c.sizeL);
        d.SIZEW = int16_t(c.sizeW);
        d.MapScale = c.scale;
        d.XC = 300;
        d.YC = 200;
        PlantObject o(model, d);
        EXPECT_EQ(o.Bounds().width(), c.width) << c.form << " " << c.build;
        EXPECT_EQ(o.Bounds().height(), c.height) << c.form << " " << c.build;
        EXPECT_EQ(o.GetCenterX(), 300);
        EXPECT_EQ(o.GetCenterY(), 200);
    }
}

TEST(PlantObjectTest, TextsAndGroupSettings)
{
    PlantModel model;
    TSilageDeclare d;
    d.ID = 0;
    d.NO = "3";
    d.GROUP = "Корпус";
    PlantObject building(model, d);
    d.ID = 1;
    d.NO = "31";
    d.GROUP = "Силос";
    d.CNTNR_ID = 1;
    PlantObject silo(model, d);
    d.ID = 2;
    d.GROUP = "Датчик";
    d.LABEL = "Склад";
    d.CNTNR_ID = 2;
    PlantObject sensor(model, d);

    // The culture set on the middle object reaches both the container above it and the object
    // below it. The limits set on the lowest object reach every object in the tree as well.
    silo.SetGroupCulture("Ячмень");
    EXPECT_EQ(building.Culture(), "Ячмень");
    EXPECT_EQ(sensor.Culture(), "Ячмень");
    sensor.SetGroupLimits(-3, 25, 0.5, 0.0);
    EXPECT_EQ(building.TMAX(), 25);
    EXPECT_EQ(silo.TMIN(), -3);
    // The grain class spreads downward only: the sensor gets it, the building does not.
    silo.SetGrainClass("2");
    EXPECT_EQ(building.GrainClass(), "");
    EXPECT_EQ(sensor.GrainClass(), "2");

    // The building has no label, so its title is built from its number. The sensor's title is its
    // LABEL. Descriptions join the culture, the class and then the label.
    EXPECT_EQ(building.GetTitle(), "Силос №3");
    EXPECT_EQ(sensor.GetTitle(), "Склад");
    EXPECT_EQ(silo.GetDescription(), "Ячмень кл.2");
    EXPECT_EQ(sensor.GetDescription(), "Ячмень кл.2, Склад");
    EXPECT_EQ(silo.Hint(), "Силос №31 \"Ячмень кл.2\"");
    EXPECT_EQ(building.Hint(), "Силос №3 \"Ячмень\"");
    // AddChild refuses the object itself and any child that would close a loop of containers.
    EXPECT_FALSE(building.AddChild(&building));
    EXPECT_FALSE(sensor.AddChild(&building)) << "a loop of containers";

    // Selecting one object clears the selection of the one selected before.
    silo.Select();
    building.Select();
    EXPECT_FALSE(silo.Selected());
    EXPECT_TRUE(building.Selected());
}

// The object-maxima bus's history of the object, 1 920 points deep at the default period,
// filled poll by poll past its depth with gaps where the object had no reading: after every
// poll the rate kept from the history's running sums is the formula's walk over its points.
TEST(PlantObjectTest, RateOverAWrappingBusHistoryIsTheWalkOverItsPoints)
{
    EvaluatedObject e({1});
    double maximum = None;
    scada::TDataBus maxima;
    maxima.SetInterval(15000);
    // A second bus whose only input is a double that the test sets to the object's maximum before
    // each refresh, so the bus's history fills with the object's own maxima.
    auto* input = new scada::TAnalogParameter;
    input->SetBuffer(&maximum, sizeof maximum);
    input->DataType = scada::dtDouble;
    input->LowLimit = -55.0;
    input->HighLimit = 125.0;
    input->UseLimits = true;
    maxima.AddAnalogParameter(input);
    display::TGraphHistory& history = *maxima.GetAnalogHistory(0);
    history.SetMaxDepth(1920);
    e.object->SetMaxHistory(&history);

    // Recomputes the rate from scratch, the way HistoryForRate's worked numbers do. Steps count
    // only between two valid points, each weight is one more than the last counted one, and the
    // mean is scaled by 3 600 000 / 15 000 = 240 to give degrees per hour.
    auto walkedRate = [&] {
        double prev = history.GetFuncPoint(0).Func, weight = 1, sum = 0, weights = 0;
        for (int k = 1; k < history.Count(); ++k) {
            const double f = history.GetFuncPoint(k).Func;
            if (f != display::kGraphNoValue && prev != display::kGraphNoValue) {
                sum += (f - prev) * weight;
                weights += weight;
                weight += 1;
            }
            prev = f;
        }
        return (weights != 0 ? sum / weights : 0.0) * 3600000.0 / 15000;
    };
    int compared = 0;
    // 2 × 1920 + 77 polls wrap the 1920-deep history twice and then some, so the running sums must
    // handle dropped points.
    for (int poll = 0; poll < 2 * 1920 + 77; ++poll) {
        // Every 50th poll has no reading, which leaves a gap in the history.
        const bool reading = poll % 50 != 49;
        // A slow rise of 1/512 degree per poll plus a jitter of -14 to 14 in 1/256 steps, so every
        // step differs.
        e.Read({reading ? 18.0 + poll / 512.0 + ((poll * 13) % 29 - 14) / 256.0 : None});
        e.object->SetRate(99);
        e.object->UpdateReadings();
        // Compared only past 120 points, where the rate is computed, and only on polls with a
        // reading, since otherwise the preset 99 is kept.
        if (reading && history.Count() > 120) {
            // Exact equality: the rate kept from running sums must match the full walk to the bit.
            ASSERT_EQ(e.object->Rate(), walkedRate()) << "poll " << poll;
            ++compared;
        }
        // The maximum is stored only after the check, so the history seen by UpdateReadings holds
        // the polls before this one.
        maximum = e.object->MaxTemp();
        maxima.Refresh(false);
    }
    EXPECT_EQ(history.Count(), 1920);
    EXPECT_TRUE(history.CompactValues());
    EXPECT_GT(compared, 3000);
}
