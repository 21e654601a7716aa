/*
 * Checks a trend bound to an analog input of a data bus. It exposes the bus's history of that
 * input as ExternalHistory and, on its own ticks, samples into History. The binding follows the
 * parameter index and the bus, and the external history becomes null whenever the input, the bus
 * or the bus's histories are missing or deleted. busUpdate advances the fixture clock one second
 * before each Refresh, so every bus point has its own time.
 */
#include "components/scada/ui/AnalogTrend.h"
#include "components/scada/DataBusFixture.h"

#include <cmath>
#include <memory>

using display::TGraphHistory;
using namespace scada;

namespace {

class AnalogTrendTest : public DataBusFixture
{
protected:
    AnalogTrendTest()
    {
        addSensor(0);
        addSensor(1);
    }

    // One bus update a second after the previous one.
    void busUpdate()
    {
        clock.advanceMs(1000);
        bus.Refresh(false);
    }

    static display::TFuncPoint LastPoint(const TGraphHistory& history)
    {
        // The history must not be empty, or Count() − 1 is −1.
        return history.GetFuncPoint(history.Count() - 1);
    }
};

TEST(AnalogTrendDefaults, ClockTimeArgumentAutoScrollAndATenthOfASecond)
{
    TAnalogTrend trend;
    EXPECT_EQ(trend.Argument(), display::taCurrentTime);
    EXPECT_FALSE(trend.ArgScroll());
    EXPECT_TRUE(trend.AutoScroll());
    EXPECT_DOUBLE_EQ(trend.Step(), 0.1);
    EXPECT_EQ(trend.ParameterIndex(), 0);
    EXPECT_EQ(trend.DataBus(), nullptr);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
}

TEST_F(AnalogTrendTest, TakesTheHistoryOfItsInputAndFollowsIndexAndBus)
{
    TAnalogTrend trend;
    trend.SetParameterIndex(1);
    EXPECT_EQ(trend.ExternalHistory(), nullptr) << "no bus yet";
    trend.SetDataBus(&bus);
    EXPECT_EQ(trend.ExternalHistory(), bus.GetAnalogHistory(1));
    trend.SetParameterIndex(0);
    EXPECT_EQ(trend.ExternalHistory(), bus.GetAnalogHistory(0));
    // Index 5, past the two inputs, and −1 both leave no history and raise no message.
    trend.SetParameterIndex(5);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
    trend.SetParameterIndex(-1);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
    trend.SetParameterIndex(0);

    TDataBus other; // a bus without inputs
    // Rebinding to an empty bus drops the history and moves the control's registration to that
    // bus.
    trend.SetDataBus(&other);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
    EXPECT_EQ(bus.GetControlsCount(), 0);
    EXPECT_EQ(other.GetControlsCount(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(AnalogTrendTest, DrawsTheBusHistoryThroughSeveralUpdates)
{
    TAnalogTrend trend;
    trend.resize(400, 200);
    trend.SetDataBus(&bus);

    setDegrees(0, 10.0);
    busUpdate();
    // As the workstation shows a trend: rebuilt from the history, then sampling on.
    trend.SetActive(false);
    trend.ShowExternalHistory();
    trend.SetActive(true);
    ASSERT_GT(trend.History()->Count(), 0);
    EXPECT_EQ(LastPoint(*trend.History()).Func, 10.0);

    const TGraphHistory& busHistory = *bus.GetAnalogHistory(0);
    for (double degrees : {12.5, 11.0, -3.75, 0.5}) {
        setDegrees(0, degrees);
        busUpdate();
        // The bus adds one point per update, its argument the clock time in seconds.
        EXPECT_NEAR(busHistory.LastArg(), platform::Now() * 86400.0, 1e-3);
        // Ticked by hand; the trend's new point lies within its 0.1 s Step of the bus's point.
        trend.OnTick(trend.Timer()); // the trend's own sampling tick
        const display::TFuncPoint last = LastPoint(*trend.History());
        EXPECT_EQ(last.Func, degrees);
        EXPECT_NEAR(last.Arg, busHistory.LastArg(), 0.1 + 1e-3);
    }
    // One point comes from the first update and four from the loop.
    EXPECT_EQ(busHistory.Count(), 5);
    EXPECT_EQ(trend.GetMinFunc(), -3.75);
    EXPECT_EQ(trend.GetMaxFunc(), 12.5);
}

TEST_F(AnalogTrendTest, ABusWithoutHistoriesGivesNoHistory)
{
    // Histories are off before binding, so there is nothing to take or copy.
    bus.SetMakeHistorys(false);
    TAnalogTrend trend;
    trend.SetDataBus(&bus);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
    busUpdate();
    trend.ShowExternalHistory();
    EXPECT_EQ(trend.History()->Count(), 0);
}

TEST_F(AnalogTrendTest, LetsGoOfHistoriesTheBusDeletes)
{
    TAnalogTrend trend;
    trend.SetDataBus(&bus);
    ASSERT_NE(trend.ExternalHistory(), nullptr);
    // Turning histories off deletes them, and the trend drops its pointer.
    bus.SetMakeHistorys(false);
    EXPECT_EQ(trend.ExternalHistory(), nullptr);

    // Activation hands the new histories out again.
    bus.SetMakeHistorys(true);
    // Activating the bus with histories on recreates them and hands them out again.
    bus.SetActive(true);
    EXPECT_EQ(trend.ExternalHistory(), bus.GetAnalogHistory(0));
    bus.SetActive(false);

    auto shortLived = std::make_unique<TDataBus>();
    auto* p = new TAnalogParameter;
    shortLived->AddAnalogParameter(p);
    trend.SetDataBus(shortLived.get());
    ASSERT_NE(trend.ExternalHistory(), nullptr);
    // Destroying the bus nulls both the trend's history and its bus pointer.
    shortLived.reset();
    EXPECT_EQ(trend.ExternalHistory(), nullptr);
    EXPECT_EQ(trend.DataBus(), nullptr);
    trend.ShowExternalHistory(); // nothing dangling is read
}

} // namespace
