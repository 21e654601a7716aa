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

} // namespace

SettingsValues SettingsValuesOf(const WorkstationSettings& s)
{
    return {s.Speaker_TA, s.Speaker_HA,  !s.InterfaceAlarm, !s.DeviceAlarm, s.CloseDisabled,
            s.LeftMargin, s.RightMargin, s.TopMargin,       s.BottomMargin, s.ColoredPrint};
}

int KeepMarginSum(int changed, int other)
{
    return changed + other > MarginSumLimit ? std::max(0, MarginSumLimit - changed) : other;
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
    QStringList failures;
    platform::IniFile ini(t.IniPath);
    auto writeBool = [&](const QString& section, const QString& key, bool value) {
        if (!ini.WriteBool(section, key, value))
            failures << WriteFailure(section, key);
    };
    auto writeInt = [&](const QString& section, const QString& key, int value) {
        if (!ini.WriteInteger(section, key, value))
            failures << WriteFailure(section, key);
    };
    auto event = [&](const QString& text) {
        if (t.WriteOperatorEvent)
            t.WriteOperatorEvent(text);
    };
    const QString general = QStringLiteral("General");
    const QString alarms = QStringLiteral("Alarms");
    const QString report = QStringLiteral("ReportForm");
    bool switches = false;

    if (shown.Speaker_TA != s.Speaker_TA) {
        s.Speaker_TA = shown.Speaker_TA;
        writeBool(general, QStringLiteral("Speaker_TA"), s.Speaker_TA);
        switches = true;
    }
    if (shown.Speaker_HA != s.Speaker_HA) {
        s.Speaker_HA = shown.Speaker_HA;
        writeBool(general, QStringLiteral("Speaker_HA"), s.Speaker_HA);
        switches = true;
    }
    if (switches && t.SwitchesChanged)
        t.SwitchesChanged();
    if (t.ReevaluateSound)
        t.ReevaluateSound();

    switches = false;
    if (shown.InterfaceAlarmOff == s.InterfaceAlarm) {
        s.InterfaceAlarm = !shown.InterfaceAlarmOff;
        writeBool(alarms, QStringLiteral("InterfaceAlarm"), s.InterfaceAlarm);
        event(InterfaceAlarmEventText(t.Surname, s.InterfaceAlarm));
        switches = true;
    }
    if (shown.DeviceAlarmOff == s.DeviceAlarm) {
        s.DeviceAlarm = !shown.DeviceAlarmOff;
        writeBool(alarms, QStringLiteral("DeviceAlarm"), s.DeviceAlarm);
        event(DeviceAlarmEventText(t.Surname, s.DeviceAlarm));
        switches = true;
    }
    if (switches && t.SwitchesChanged)
        t.SwitchesChanged();

    if (shown.CloseDisabled != s.CloseDisabled) {
        s.CloseDisabled = shown.CloseDisabled;
        if (t.EnableCloseButtons)
            t.EnableCloseButtons(!s.CloseDisabled);
        if (t.WriteCloseDisabled && !t.WriteCloseDisabled(s.CloseDisabled))
            failures << QStringLiteral("Нет права записи в реестр: запрет закрытия программы "
                                       "действует только до её завершения.");
    }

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
        if (shown.*m.Shown != s.*m.Value) {
            s.*m.Value = shown.*m.Shown;
            writeInt(report, QString::fromLatin1(m.Key), s.*m.Value);
        }
    }
    if (shown.ColoredPrint != s.ColoredPrint) {
        s.ColoredPrint = shown.ColoredPrint;
        writeBool(report, QStringLiteral("ColoredPrint"), s.ColoredPrint);
    }
    return failures;
}

} // namespace ws
