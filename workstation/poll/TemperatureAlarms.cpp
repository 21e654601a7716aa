/*
 * Turns an object's entered and left temperature conditions into event-log entries and drives the
 * shared alarm indicator. TakeTemperatureEvents makes one 'T' event for each raised condition and
 * one 'I' event for each released one. Each event carries the object's rounded maximum, minimum or
 * rate and a comment naming the set limit, and both sets are then emptied. Report calls it, writes
 * the events when a log exists, and raises or releases the indicator. A per-slot flag records
 * whether the object already holds a count.
 */
#include "workstation/poll/TemperatureAlarms.h"

#include "utils/Numeric.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/EventLog.h"

namespace ws {

namespace {

const QString kDegreeLimit = QStringLiteral("°C  Установлено: ");
const QString kRateLimit = QStringLiteral("°C/ч  Установлено: ");
// The system's own text of a fast fall: its first degree sign carries a Cyrillic "С".
const QString kFallLimit = QStringLiteral("°С/ч  Установлено: ");

double Rounded(double value, int digits)
{
    return double(utils::RoundToDigits(digits, value));
}

QString DegreesComment(int limit)
{
    // A whole-degree limit of 35 gives "°C  Установлено: 35°C".
    return kDegreeLimit + QString::number(limit) + QStringLiteral("°C");
}

QString RateComment(const QString& head, double limit)
{
    return head + RateLimitText(limit) + QStringLiteral("°C/ч");
}

} // namespace

QString RateLimitText(double limit)
{
    // Rounds to two decimals, then uses the shortest text: 2.349 gives "2,35", 3.0 gives "3".
    QString text = QString::number(Rounded(limit, 2), 'g', 15);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::vector<TemperatureEvent> TakeTemperatureEvents(PlantObject& o)
{
    std::vector<TemperatureEvent> events;
    // Most polls enter and leave nothing: no texts are made for them.
    if (o.RaisedAlarms().Empty() && o.ReleasedAlarms().Empty())
        return events;
    const QString head = o.GetTitle() + QStringLiteral(" - ");
    // For objects of kind 1 the level is left out of the text.
    const bool single = o.GetKind() == 1;
    // The maximum and minimum go to the log with one decimal, the rate with two.
    const double max = Rounded(o.MaxTemp(), 1);
    const double min = Rounded(o.MinTemp(), 1);
    const double rate = Rounded(o.Rate(), 2);
    auto add = [&](char tag, const QString& text, double value, const QString& comment) {
        events.push_back({tag, head + text, value, comment});
    };

    const TSilageAlarms raised = o.RaisedAlarms();
    if (raised.Contains(saAboveTMAX)) {
        QString text = QStringLiteral("Температура выше допустимой !");
        if (!single)
            text += QStringLiteral("  Max. на уровне ") + QString::number(o.MaxPlace().Sensor + 1);
        add('T', text, max, DegreesComment(o.TMAX()));
    }
    if (raised.Contains(saBelowTMIN)) {
        QString text = QStringLiteral("Температура ниже допустимой !");
        if (!single)
            text += QStringLiteral("  Min. на уровне ") + QString::number(o.MinPlace().Sensor + 1);
        add('T', text, min, DegreesComment(o.TMIN()));
    }
    if (raised.Contains(saFastRise))
        add('T', QStringLiteral("Скорость роста температуры больше допустимой !"), rate,
            RateComment(kRateLimit, o.TINC()));
    if (raised.Contains(saFastFall))
        add('T', QStringLiteral("Скорость снижения температуры больше допустимой !"), rate,
            RateComment(kFallLimit, o.TDEC()));
    // The raised set is emptied before the released set is read, so each set yields its events
    // once.
    o.SetRaisedAlarms({});

    const TSilageAlarms released = o.ReleasedAlarms();
    if (released.Contains(saAboveTMAX))
        add('I', QStringLiteral("Температура снизилась до нормы."), max, DegreesComment(o.TMAX()));
    if (released.Contains(saBelowTMIN))
        add('I', QStringLiteral("Температура повысилась до нормы."), min, DegreesComment(o.TMIN()));
    // A rate that swung from one fast change to the other is not back to normal.
    if (released.Contains(saFastRise) && !o.AlarmState().Contains(saFastFall))
        add('I', QStringLiteral("Скорость роста температуры в норме."), rate,
            RateComment(kRateLimit, o.TINC()));
    if (released.Contains(saFastFall) && !o.AlarmState().Contains(saFastRise))
        add('I', QStringLiteral("Скорость снижения температуры в норме."), rate,
            RateComment(kRateLimit, o.TDEC()));
    o.SetReleasedAlarms({});
    return events;
}

void TemperatureAlarms::Report(PlantObject& o)
{
    // An object without a reading, or with a slot outside the counted range, is left untouched, so
    // its sets wait for a later call.
    if (!o.HasReading() || o.Slot() < 0 || o.Slot() >= kSilageSlotCount)
        return;
    bool& counted = counted_[size_t(o.Slot())];
    const bool inForce = !o.AlarmState().Empty();
    const bool signal = !o.RaisedAlarms().Empty();
    // Example: a first poll enters TMAX, so count and signal are true and the flag is set. A later
    // poll entering a fast rise only signals. When the last condition leaves, release is true and
    // the flag clears.
    const bool count = inForce && !counted;
    const bool release = !inForce && counted;
    // The sets are taken and the events written before the alarm is raised: raising lets
    // pending messages run, and a dialog opened then would hold back what came after.
    const std::vector<TemperatureEvent> events = TakeTemperatureEvents(o);
    if (log_) {
        for (const TemperatureEvent& e : events)
            log_->WriteEvent(e.Tag, e.Message, e.Value, e.Comment);
    }
    if (count || signal) {
        // Keeps the flag set when this call only signals.
        counted = counted || count;
        // Tells the indicator whether this call adds the object's count and whether a condition
        // was newly entered.
        alarms_.RaiseAlarm(TemperatureAlarm, count, signal);
    }
    if (release) {
        counted = false;
        // One release for each object, matching its one count.
        alarms_.ReleaseAlarm();
    }
}

} // namespace ws
