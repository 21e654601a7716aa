/*
 * Applies the settings panel's values to the program's WorkstationSettings when OK is pressed.
 * SettingsValuesOf gives the panel its values, with the alarm flags turned into "off" switches.
 * ApplySettings runs a SettingsApplier over the speaker, alarm-blocking, close-blocking and
 * printing groups in that order. Each group writes only the values that changed to the ini file
 * and calls the optional callbacks in SettingsTargets. Write failures are collected as messages
 * and returned.
 */
#include "workstation/model/SettingsPanelModel.h"

#include "platform/IniFile.h"
#include "workstation/model/WorkstationSettings.h"

#include <algorithm>

namespace ws {

namespace {

QString WriteFailure(const QString& section, const QString& key)
{
    return QStringLiteral("Не удалось записать установку ") + key + QStringLiteral(" раздела ") +
           section + QStringLiteral(" в файл Norvell.ini.");
}

// OK's work on one panel's values, group by group in the panel's order: each value that
// differs from the program's is taken, written and told.
class SettingsApplier
{
public:
    // The applier keeps references to its arguments, so it must not outlive them. The ini file is
    // opened once at IniPath.
    SettingsApplier(WorkstationSettings& settings, const SettingsValues& shown,
                    const SettingsTargets& targets)
        : s_(settings), shown_(shown), t_(targets), ini_(targets.IniPath)
    {}

    // The speakers; the alarm sound is evaluated again whether they changed or not.
    void ApplySpeakers()
    {
        // SwitchesChanged is called only when a speaker actually changed, but ReevaluateSound runs
        // every time.
        bool switches = false;
        if (shown_.Speaker_TA != s_.Speaker_TA) {
            s_.Speaker_TA = shown_.Speaker_TA;
            writeBool(kGeneral, QStringLiteral("Speaker_TA"), s_.Speaker_TA);
            switches = true;
        }
        if (shown_.Speaker_HA != s_.Speaker_HA) {
            s_.Speaker_HA = shown_.Speaker_HA;
            writeBool(kGeneral, QStringLiteral("Speaker_HA"), s_.Speaker_HA);
            switches = true;
        }
        if (switches && t_.SwitchesChanged)
            t_.SwitchesChanged();
        if (t_.ReevaluateSound)
            t_.ReevaluateSound();
    }

    // The blocking of link and controller alarms, each with its event.
    void ApplyAlarmBlocking()
    {
        bool switches = false;
        // The panel shows "off" while the setting holds "on", so equal values mean they disagree.
        // With InterfaceAlarm true and InterfaceAlarmOff true, the setting becomes false and the
        // "отключил" event is written.
        if (shown_.InterfaceAlarmOff == s_.InterfaceAlarm) {
            s_.InterfaceAlarm = !shown_.InterfaceAlarmOff;
            writeBool(kAlarms, QStringLiteral("InterfaceAlarm"), s_.InterfaceAlarm);
            event(InterfaceAlarmEventText(t_.Surname, s_.InterfaceAlarm));
            switches = true;
        }
        if (shown_.DeviceAlarmOff == s_.DeviceAlarm) {
            s_.DeviceAlarm = !shown_.DeviceAlarmOff;
            writeBool(kAlarms, QStringLiteral("DeviceAlarm"), s_.DeviceAlarm);
            event(DeviceAlarmEventText(t_.Surname, s_.DeviceAlarm));
            switches = true;
        }
        if (switches && t_.SwitchesChanged)
            t_.SwitchesChanged();
    }

    // The close blocking: the windows at once, the registry for the next runs.
    void ApplyCloseBlocking()
    {
        if (shown_.CloseDisabled == s_.CloseDisabled)
            return;
        // The setting and the close buttons change even when the registry write fails. Only the
        // message reports that the blocking will not last beyond this run.
        s_.CloseDisabled = shown_.CloseDisabled;
        if (t_.EnableCloseButtons)
            t_.EnableCloseButtons(!s_.CloseDisabled);
        if (t_.WriteCloseDisabled && !t_.WriteCloseDisabled(s_.CloseDisabled))
            failures_ << QStringLiteral("Нет права записи в реестр: запрет закрытия программы "
                                        "действует только до её завершения.");
    }

    // The printed report's margins and colour.
    void ApplyPrinting()
    {
        // Pairing member pointers of both structures lets the four margins share one
        // compare-and-write loop.
        const struct
        {
            int WorkstationSettings::*Value;
            int SettingsValues::*Shown;
            const char* Key;
        } margins[] = {
            {&WorkstationSettings::LeftMargin, &SettingsValues::LeftMargin, "LeftMargin"},
            {&WorkstationSettings::RightMargin, &SettingsValues::RightMargin, "RightMargin"},
            {&WorkstationSettings::TopMargin, &SettingsValues::TopMargin, "TopMargin"},
            {&WorkstationSettings::BottomMargin, &SettingsValues::BottomMargin, "BottomMargin"}};
        for (const auto& m : margins) {
            if (shown_.*m.Shown != s_.*m.Value) {
                s_.*m.Value = shown_.*m.Shown;
                writeInt(kReport, QString::fromLatin1(m.Key), s_.*m.Value);
            }
        }
        if (shown_.ColoredPrint != s_.ColoredPrint) {
            s_.ColoredPrint = shown_.ColoredPrint;
            writeBool(kReport, QStringLiteral("ColoredPrint"), s_.ColoredPrint);
        }
    }

    QStringList Failures() const { return failures_; }

private:
    static inline const QString kGeneral = QStringLiteral("General");
    static inline const QString kAlarms = QStringLiteral("Alarms");
    static inline const QString kReport = QStringLiteral("ReportForm");

    // A failed write keeps the new in-memory value and only adds a message naming the section and
    // key.
    void writeBool(const QString& section, const QString& key, bool value)
    {
        if (!ini_.WriteBool(section, key, value))
            failures_ << WriteFailure(section, key);
    }
    void writeInt(const QString& section, const QString& key, int value)
    {
        if (!ini_.WriteInteger(section, key, value))
            failures_ << WriteFailure(section, key);
    }
    void event(const QString& text)
    {
        // The event is written only when a callback is set.
        if (t_.WriteOperatorEvent)
            t_.WriteOperatorEvent(text);
    }

    WorkstationSettings& s_;
    const SettingsValues& shown_;
    const SettingsTargets& t_;
    platform::IniFile ini_;
    QStringList failures_;
};

} // namespace

SettingsValues SettingsValuesOf(const WorkstationSettings& s)
{
    // The values follow SettingsValues' field order. The two alarm flags are inverted into "off"
    // switches.
    return {s.Speaker_TA, s.Speaker_HA,  !s.InterfaceAlarm, !s.DeviceAlarm, s.CloseDisabled,
            s.LeftMargin, s.RightMargin, s.TopMargin,       s.BottomMargin, s.ColoredPrint};
}

int KeepMarginSum(int changed, int other)
{
    // When the changed margin and the other margin together exceed kMarginSumLimit, the other
    // margin is cut to the remainder. A changed margin that exceeds the limit on its own leaves 0.
    return changed + other > kMarginSumLimit ? std::max(0, kMarginSumLimit - changed) : other;
}

QString InterfaceAlarmEventText(const QString& surname, bool alarmsOn)
{
    return QStringLiteral("Диспетчер ") + surname +
           (alarmsOn ? QStringLiteral(" включил АПС интерфейса с ЗУК.")
                     : QStringLiteral(" отключил АПС интерфейса с ЗУК."));
}

QString DeviceAlarmEventText(const QString& surname, bool alarmsOn)
{
    return QStringLiteral("Диспетчер ") + surname +
           (alarmsOn ? QStringLiteral(" включил АПС неисправностей ЗУК.")
                     : QStringLiteral(" отключил АПС неисправностей ЗУК."));
}

QStringList ApplySettings(WorkstationSettings& s, const SettingsValues& shown,
                          const SettingsTargets& t)
{
    SettingsApplier applier(s, shown, t);
    // The groups run in the panel's order, so the returned failure messages appear in that order
    // too.
    applier.ApplySpeakers();
    applier.ApplyAlarmBlocking();
    applier.ApplyCloseBlocking();
    applier.ApplyPrinting();
    return applier.Failures();
}

} // namespace ws
