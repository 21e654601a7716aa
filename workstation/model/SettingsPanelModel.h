#pragma once
// The settings panel behind the administrator password, without its widgets: the values
// it shows, the margin rule, and what OK does with each changed value (the settings file,
// the registry's close blocking, the dispatcher's 'O' events, the alarm sound).

#include <QString>
#include <QStringList>
#include <functional>

namespace ws {

struct WorkstationSettings;

constexpr int kMarginSumLimit = 27; // mm: left + right margins of the printed report
constexpr int kMaxSideMargin = 27;
constexpr int kMinTopMargin = 5;
constexpr int kMaxTopMargin = 80;

// What the panel shows. The two blocking boxes show the negation of their alarm
// switches ("Отсутствие и ошибки интерфейса с ЗУК" checked = link alarms off).
struct SettingsValues
{
    bool Speaker_TA = true;
    bool Speaker_HA = true;
    bool InterfaceAlarmOff = false;
    bool DeviceAlarmOff = false;
    bool CloseDisabled = false;
    int LeftMargin = 15;
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 10;
    bool ColoredPrint = false;
    bool operator==(const SettingsValues&) const = default;
};

SettingsValues SettingsValuesOf(const WorkstationSettings& settings);

// A side margin changed to `changed`: the other one is cut so that their sum stays at
// most 27 (left 20 with right 10 gives right 7). Returns the other margin as it must be.
int KeepMarginSum(int changed, int other);

// Where OK writes and what it tells (every hook optional).
struct SettingsTargets
{
    QString IniPath;
    // The dispatcher's surname for the events.
    QString Surname;
    std::function<void(const QString& message)> WriteOperatorEvent;
    // Writes CloseDisabled to the registry; false when the write was refused.
    std::function<bool(bool closeDisabled)> WriteCloseDisabled;
    // Shows or removes the Close command of the program's windows.
    std::function<void(bool closeEnabled)> EnableCloseButtons;
    // The switches took their new values (speakers, alarm blocking).
    std::function<void()> SwitchesChanged;
    // The alarm sound is evaluated again (on every OK, changed or not).
    std::function<void()> ReevaluateSound;
};

// OK: for each value that differs from the program's, in the panel's order, the program
// value, its key or registry value, and for the alarm blocking an 'O' event. Returns the
// failures to report (a settings file or registry write refused); a value whose write
// failed keeps its new program value for this run.
QStringList ApplySettings(WorkstationSettings& settings, const SettingsValues& shown,
                          const SettingsTargets& targets);

// The events of the two blocking switches.
QString InterfaceAlarmEventText(const QString& surname, bool alarmsOn);
QString DeviceAlarmEventText(const QString& surname, bool alarmsOn);

} // namespace ws
