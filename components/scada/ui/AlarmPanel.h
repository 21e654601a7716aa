#pragma once
// The alarm panel: a list box logging the activations of the alarms it watches, each a
// discrete input of the data bus. The newest line is kept in view at the bottom.

#include "components/scada/AlarmList.h"
#include "components/scada/DataBusControl.h"

#include <QListWidget>
#include <functional>

namespace scada {

class TAlarmPanel : public QListWidget, public TDataBusControl, private AlarmListView
{
    Q_OBJECT
public:
    explicit TAlarmPanel(QWidget* parent = nullptr);

    TAlarmList& Alarms() { return alarms_; }
    void AddAlarm(int parameterIndex, const QString& message)
    {
        alarms_.AddAlarm(parameterIndex, message);
    }
    void AddAlarm(std::unique_ptr<TAlarm> alarm) { alarms_.AddAlarm(std::move(alarm)); }
    int GetAlarmsCount() const { return alarms_.GetAlarmsCount(); }
    bool GetAlarmActual(int i) const { return alarms_.GetAlarmActual(i); }
    int GetAlarmState(int i) const { return alarms_.GetAlarmState(i); }
    QString GetAlarmMessage(int i) const { return alarms_.GetAlarmMessage(i); }
    double GetAlarmTime(int i) const { return alarms_.GetAlarmTime(i); }
    int GetParameterIndex(int i) const { return alarms_.GetParameterIndex(i); }
    int LastAlarm() const { return alarms_.LastAlarm(); }
    // Whole lines that fit in the list.
    int GetDisplayAlarmsCount() const;
    // The line shown at the top.
    int TopIndex() const;

    // An activation adds its line, scrolls it into view at the bottom and raises OnAlarm.
    void SetAlarmActual(int i, bool active);
    void ResetAlarms() { alarms_.ResetAlarms(); }

    std::function<void(TAlarmPanel* sender)> OnAlarm;

    void DataBusUpdate(TDataBus& bus) override;

private:
    void AddAlarmLine(const QString& line) override;
    void ClearAlarmLines() override;
    void ShowAlarmMessage(const QString& text) override;
    int itemHeight() const;

    TAlarmList alarms_;
};

} // namespace scada
