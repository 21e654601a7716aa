#pragma once
// The alarms of an alarm panel: each a discrete input, a message and its state (0 never
// active, 1 was active, 3 active) with the time of its last activation. Activating an
// alarm adds a line to the panel's log through the view.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace scada {

struct TAlarm
{
    int ParameterIndex = 0;
    unsigned char State = 0;
    double Time = 0.0; // day count of the last activation
    QString Message;
};

constexpr unsigned char kAlarmNeverActive = 0;
constexpr unsigned char kAlarmWasActive = 1;
constexpr unsigned char kAlarmActive = 3;

// What the alarm list shows through.
class AlarmListView
{
public:
    virtual ~AlarmListView();
    virtual void AddAlarmLine(const QString& line) = 0;
    virtual void ClearAlarmLines() = 0;
    // A plain message box (a bad index).
    virtual void ShowAlarmMessage(const QString& text) = 0;
};

class TAlarmList
{
public:
    explicit TAlarmList(AlarmListView& view);

    void AddAlarm(int parameterIndex, const QString& message);
    // Takes the record over.
    void AddAlarm(std::unique_ptr<TAlarm> alarm);

    int GetAlarmsCount() const { return int(alarms_.size()); }
    bool GetAlarmActual(int i) const;     // false for a bad index
    int GetAlarmState(int i) const;       // 0 for a bad index
    QString GetAlarmMessage(int i) const; // empty for a bad index
    double GetAlarmTime(int i) const;     // time stamp 0's day count for a bad index
    int GetParameterIndex(int i) const;   // -1 for a bad index
    int LastAlarm() const { return lastAlarm_; }

    // Activates or releases alarm i; an activation stamps it with `now`, adds its line
    // and answers true (the panel then raises OnAlarm). A bad index shows a message.
    bool SetAlarmActual(int i, bool active, double now);
    void ResetAlarms();

    // The line of an activation: the date-time text, three blanks, the message.
    static QString AlarmLine(double time, const QString& message);

private:
    const TAlarm* at(int i) const;

    AlarmListView& view_;
    std::vector<std::unique_ptr<TAlarm>> alarms_;
    int lastAlarm_ = -1;
};

} // namespace scada
