/*
 * Keeps the alarm records, each owned through a unique_ptr, in insertion order, so an alarm's
 * index never changes once added. Every getter goes through at(), which answers null for an index
 * outside the list, and then returns its documented fallback. SetAlarmActual reports only a fresh
 * activation to the view, as a line built by AlarmLine. ResetAlarms puts every alarm back to never
 * active and empties the view's log.
 */
#include "components/scada/AlarmList.h"

#include "components/scada/RBFormat.h"
#include "platform/DateTime.h"

namespace scada {

AlarmListView::~AlarmListView() = default;

TAlarmList::TAlarmList(AlarmListView& view) : view_(view)
{
    alarms_.reserve(128);
}

void TAlarmList::AddAlarm(int parameterIndex, const QString& message)
{
    auto alarm = std::make_unique<TAlarm>();
    alarm->ParameterIndex = parameterIndex;
    alarm->Message = message;
    alarms_.push_back(std::move(alarm));
}

void TAlarmList::AddAlarm(std::unique_ptr<TAlarm> alarm)
{
    // A null record is dropped, so every element of alarms_ is non-null, which at() and
    // ResetAlarms rely on.
    if (alarm)
        alarms_.push_back(std::move(alarm));
}

const TAlarm* TAlarmList::at(int i) const
{
    // The single check rejects both negative indices and indices at or past the end.
    return i >= 0 && i < int(alarms_.size()) ? alarms_[size_t(i)].get() : nullptr;
}

bool TAlarmList::GetAlarmActual(int i) const
{
    const TAlarm* alarm = at(i);
    return alarm && alarm->State == kAlarmActive;
}

int TAlarmList::GetAlarmState(int i) const
{
    const TAlarm* alarm = at(i);
    return alarm ? alarm->State : 0;
}

QString TAlarmList::GetAlarmMessage(int i) const
{
    const TAlarm* alarm = at(i);
    return alarm ? alarm->Message : QString();
}

double TAlarmList::GetAlarmTime(int i) const
{
    const TAlarm* alarm = at(i);
    return alarm ? alarm->Time : RBStampToDateTime(0);
}

int TAlarmList::GetParameterIndex(int i) const
{
    const TAlarm* alarm = at(i);
    return alarm ? alarm->ParameterIndex : -1;
}

QString TAlarmList::AlarmLine(double time, const QString& message)
{
    return platform::ToQDateTime(time).toString(QStringLiteral("dd.MM.yyyy H:mm:ss")) +
           QStringLiteral("   ") + message;
}

bool TAlarmList::SetAlarmActual(int i, bool active, double now)
{
    if (!at(i)) {
        view_.ShowAlarmMessage(QStringLiteral("SetAlarmActual: Index out of bounds"));
        return false;
    }
    TAlarm& alarm = *alarms_[size_t(i)];
    // Nothing changes when the request matches the current state. A release of a never-active
    // alarm also lands here, since (0 == 3) == false, so it stays at state 0 rather than becoming
    // 1.
    if ((alarm.State == kAlarmActive) == active)
        return false;
    // A release only marks the alarm as once active and is not reported; the answer true is kept
    // for activations.
    if (!active) {
        alarm.State = kAlarmWasActive;
        return false;
    }
    lastAlarm_ = i;
    alarm.Time = now;
    alarm.State = kAlarmActive;
    view_.AddAlarmLine(AlarmLine(now, alarm.Message));
    return true;
}

void TAlarmList::ResetAlarms()
{
    for (auto& alarm : alarms_)
        alarm->State = kAlarmNeverActive;
    // The view's log is cleared along with the states, and no alarm counts as the last one any
    // more.
    view_.ClearAlarmLines();
    lastAlarm_ = -1;
}

} // namespace scada
