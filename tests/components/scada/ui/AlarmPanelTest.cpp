// The alarm panel: activations log a line with their time and keep the newest in view.

#include "components/scada/ui/AlarmPanel.h"
#include "components/scada/DataBusFixture.h"
#include "components/scada/RBFormat.h"

namespace scada {
namespace {

// Three discrete inputs on bits 0 to 2 of byte 0. Alarm 0 watches input 0 and alarm 1 watches
// input 2.
class AlarmPanelTest : public DataBusFixture
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            auto* input = new TDiscreteParameter(paInput);
            input->SetBuffer(bits.data(), qsizetype(bits.size()));
            input->BitNo = i;
            bus.AddDiscreteParameter(input);
        }
        panel.resize(300, 200);
        panel.show();
        panel.AddAlarm(0, "Перегрев");
        panel.AddAlarm(2, "Нет связи");
        // Counts each OnAlarm call.
        panel.OnAlarm = [this](TAlarmPanel*) { ++alarms; };
    }

    TAlarmPanel panel;
    int alarms = 0;
};

TEST_F(AlarmPanelTest, ActivationAddsOneLineAndRaisesOnAlarmOnce)
{
    panel.SetAlarmActual(1, true);
    // A second activation while the alarm is already actual adds no line and no OnAlarm call.
    panel.SetAlarmActual(1, true);
    EXPECT_EQ(panel.count(), 1);
    EXPECT_EQ(alarms, 1);
    // State is 3 while actual; once cleared it becomes 1, and after ResetAlarms 0.
    EXPECT_EQ(panel.GetAlarmState(1), 3);
    EXPECT_TRUE(panel.GetAlarmActual(1));
    EXPECT_EQ(panel.LastAlarm(), 1);
    EXPECT_EQ(panel.GetAlarmTime(1), kStart);
    // Each line is the activation time, three spaces and the message.
    EXPECT_EQ(panel.item(0)->text(), "15.03.2023 12:00:00   Нет связи");

    panel.SetAlarmActual(1, false);
    EXPECT_EQ(panel.GetAlarmState(1), 1);
    clock.advanceMs(60000);
    // One minute later a new activation logs a second line with the new time.
    panel.SetAlarmActual(1, true);
    EXPECT_EQ(panel.count(), 2);
    EXPECT_EQ(alarms, 2);
    EXPECT_EQ(panel.item(1)->text(), "15.03.2023 12:01:00   Нет связи");
}

TEST_F(AlarmPanelTest, BadIndexesGiveNeutralValuesAndOneMessage)
{
    EXPECT_FALSE(panel.GetAlarmActual(5));
    EXPECT_EQ(panel.GetAlarmState(-1), 0);
    // With two alarms, index 2 is out of range; the getters give neutral values without a message.
    EXPECT_EQ(panel.GetAlarmMessage(2), "");
    EXPECT_EQ(panel.GetParameterIndex(2), -1);
    EXPECT_EQ(panel.GetAlarmTime(7), RBStampToDateTime(0));
    // Only the setter reports the bad index, with one message, and it logs no line.
    panel.SetAlarmActual(2, true);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "SetAlarmActual: Index out of bounds");
    EXPECT_EQ(panel.count(), 0);
}

TEST_F(AlarmPanelTest, NewestLineStaysInViewAndTopNeverGoesNegative)
{
    const int fit = panel.GetDisplayAlarmsCount();
    ASSERT_GT(fit, 2);
    panel.SetAlarmActual(0, true);
    EXPECT_EQ(panel.TopIndex(), 0);
    // Each off-on pair logs one more line, fit + 5 in all. The top index then is 5, which keeps
    // the newest line the last visible one.
    for (int i = 0; i < fit + 4; ++i) {
        panel.SetAlarmActual(0, false);
        panel.SetAlarmActual(0, true);
    }
    EXPECT_EQ(panel.count(), fit + 5);
    EXPECT_EQ(panel.TopIndex(), 5);
}

TEST_F(AlarmPanelTest, BusSetsAlarmsFromTheirInputs)
{
    panel.SetDataBus(&bus);
    // 0x04 sets bit 2, input 2, which alarm 1 watches.
    bits[0] = 0x04;
    bus.Refresh(false);
    EXPECT_FALSE(panel.GetAlarmActual(0));
    EXPECT_TRUE(panel.GetAlarmActual(1));
    // 0x01 sets input 0 and clears input 2, so alarm 0 becomes actual and alarm 1 drops to state
    // 1.
    bits[0] = 0x01;
    bus.Refresh(false);
    EXPECT_TRUE(panel.GetAlarmActual(0));
    EXPECT_EQ(panel.GetAlarmState(1), 1);
    EXPECT_EQ(alarms, 2);

    // Reset removes the lines, zeroes the states and forgets the last alarm.
    panel.ResetAlarms();
    EXPECT_EQ(panel.count(), 0);
    EXPECT_EQ(panel.GetAlarmState(0), 0);
    EXPECT_EQ(panel.LastAlarm(), -1);
}

TEST_F(AlarmPanelTest, RecordAddedIsOwnedByThePanel)
{
    auto alarm = std::make_unique<TAlarm>();
    alarm->ParameterIndex = 1;
    alarm->Message = "Дверь";
    alarm->State = 1;
    // The panel takes ownership, and the record becomes alarm 2 with the state it was given.
    panel.AddAlarm(std::move(alarm));
    EXPECT_EQ(panel.GetAlarmsCount(), 3);
    EXPECT_EQ(panel.GetAlarmState(2), 1);
    EXPECT_EQ(panel.GetAlarmMessage(2), "Дверь");
}

} // namespace
} // namespace scada
