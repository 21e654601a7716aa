/*
 * Builds the workstation settings from the settings file, then fills in the two registry values.
 * ReadWorkstationSettings starts from a default-made WorkstationSettings and passes each field's
 * current value as the default of its read, so a missing key leaves the default in place. Counts
 * and periods that must be positive fall back to their defaults. Report intervals are bounded
 * before the capacities that depend on them.
 */
#include "workstation/model/WorkstationSettingsFile.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <algorithm>

namespace ws {

namespace {

// A count or period that must be positive: the default stands in for anything else.
int ReadPositive(const platform::IniFile& ini, const QString& section, const QString& key, int def)
{
    const int value = ini.ReadInteger(section, key, def);
    // RequPeriod 0 or -5 both give the default passed in.
    return value > 0 ? value : def;
}

QString Numbered(const char* key, int n)
{
    // Numbered("MapScale", 3) gives "MapScale3".
    return QLatin1String(key) + QString::number(n);
}

} // namespace

WorkstationSettings ReadWorkstationSettings(const platform::IniFile& ini)
{
    WorkstationSettings s;
    const QString general = QStringLiteral("General");
    s.Speaker_HA = ini.ReadBool(general, QStringLiteral("Speaker_HA"), s.Speaker_HA);
    s.Speaker_TA = ini.ReadBool(general, QStringLiteral("Speaker_TA"), s.Speaker_TA);
    s.RequPeriod = ReadPositive(ini, general, QStringLiteral("RequPeriod"), s.RequPeriod);
    s.DetalReport = ini.ReadBool(general, QStringLiteral("DetalReport"), s.DetalReport);

    const QString alarms = QStringLiteral("Alarms");
    s.InterfaceAlarm = ini.ReadBool(alarms, QStringLiteral("InterfaceAlarm"), s.InterfaceAlarm);
    s.DeviceAlarm = ini.ReadBool(alarms, QStringLiteral("DeviceAlarm"), s.DeviceAlarm);

    const QString map = QStringLiteral("FactoryMap");
    s.OverPaint = ini.ReadBool(map, QStringLiteral("OverPaint"), s.OverPaint);
    for (int n = 1; n <= WorkstationSettings::kFrameCount; ++n)
        s.MapScale[n - 1] = ini.ReadFloat(map, Numbered("MapScale", n), s.MapScale[n - 1]);
    for (int n = 1; n <= WorkstationSettings::kBuildCount; ++n) {
        s.SilagesForm[n - 1] =
            ini.ReadInteger(map, Numbered("SilagesForm", n), s.SilagesForm[n - 1]);
        s.TagLayout[n - 1] = ini.ReadInteger(map, Numbered("TagLayout", n), s.TagLayout[n - 1]);
    }

    // Capacity=0 gives 500; anything above kMaxEventsCapacity is cut to it.
    s.EventsCapacity = std::min(ReadPositive(ini, QStringLiteral("EventsLog"),
                                             QStringLiteral("Capacity"), s.EventsCapacity),
                                WorkstationSettings::kMaxEventsCapacity);

    const QString reports = QStringLiteral("Reports");
    // 0 or less, or beyond a year, would write a row on every tick: the default instead.
    s.TmaxInterval = BoundedReportInterval(
        ini.ReadInteger(reports, QStringLiteral("TmaxInterval"), s.TmaxInterval));
    // Capacities beyond a year of rows (or of events) are cut to it: each slot is written
    // when a base is made, so a huge value would fill the disk.
    s.TmaxCapacity = BoundedReportCapacity(
        ini.ReadInteger(reports, QStringLiteral("TmaxCapacity"), s.TmaxCapacity), s.TmaxInterval,
        s.TmaxCapacity);
    // The Tlmax pair follows the same rules as the Tmax pair: the interval is bounded first, since
    // the capacity's bound takes the bounded interval.
    s.TlmaxInterval = BoundedReportInterval(
        ini.ReadInteger(reports, QStringLiteral("TlmaxInterval"), s.TlmaxInterval));
    // The third argument is still the default, 8784, because the field is assigned only after the
    // call returns.
    s.TlmaxCapacity = BoundedReportCapacity(
        ini.ReadInteger(reports, QStringLiteral("TlmaxCapacity"), s.TlmaxCapacity), s.TlmaxInterval,
        s.TlmaxCapacity);
    for (int n = 1; n <= WorkstationSettings::kTrendCount; ++n) {
        // Keys Trend1Color..Trend3Color; the default colour goes in as an int, and the int read
        // comes back reinterpreted as 0x00BBGGRR.
        const int colour = ini.ReadInteger(reports, Numbered("Trend", n) + QStringLiteral("Color"),
                                           int(s.TrendColor[n - 1]));
        s.TrendColor[n - 1] = uint32_t(colour);
    }

    const QString form = QStringLiteral("ReportForm");
    s.FactoryTitle = ini.ReadString(form, QStringLiteral("FactoryTitle"), s.FactoryTitle);
    s.ColoredPrint = ini.ReadBool(form, QStringLiteral("ColoredPrint"), s.ColoredPrint);
    s.LeftMargin = ini.ReadInteger(form, QStringLiteral("LeftMargin"), s.LeftMargin);
    s.RightMargin = ini.ReadInteger(form, QStringLiteral("RightMargin"), s.RightMargin);
    s.TopMargin = ini.ReadInteger(form, QStringLiteral("TopMargin"), s.TopMargin);
    s.BottomMargin = ini.ReadInteger(form, QStringLiteral("BottomMargin"), s.BottomMargin);
    // Keys carry the building number i and fill slot i - 1, so DeptTitle1 is building 1.
    for (int i = 1; i <= WorkstationSettings::kBuildCount; ++i) {
        s.DeptTitle[i - 1] = ini.ReadString(form, Numbered("DeptTitle", i), s.DeptTitle[i - 1]);
        s.BuildTitle[i - 1] = ini.ReadString(form, Numbered("BuildTitle", i), s.BuildTitle[i - 1]);
        s.Chief[i - 1] = ini.ReadString(form, Numbered("Chief", i), s.Chief[i - 1]);
        s.FirstColHeader[i - 1] =
            ini.ReadInteger(form, Numbered("FirstColHeader", i), s.FirstColHeader[i - 1]);
    }

    const QString sounds = QStringLiteral("Sounds");
    s.HardAlarm = ini.ReadString(sounds, QStringLiteral("HardAlarm"), s.HardAlarm);
    s.ThermoAlarm = ini.ReadString(sounds, QStringLiteral("ThermoAlarm"), s.ThermoAlarm);

    const QString components = QStringLiteral("Components");
    s.TminDisplay = ini.ReadBool(components, QStringLiteral("TminDisplay"), s.TminDisplay);
    s.TaveDisplay = ini.ReadBool(components, QStringLiteral("TaveDisplay"), s.TaveDisplay);
    return s;
}

void ReadWorkstationRegistry(WorkstationSettings& settings, const platform::Registry& registry)
{
    // A missing value gives 0.
    settings.Interface =
        registry.ReadInteger(QStringLiteral("ClientServer"), QStringLiteral("Interface"), 0);
    // Any nonzero registry value, not only 1, turns CloseDisabled on.
    settings.CloseDisabled =
        registry.ReadInteger(QStringLiteral("Settings"), QStringLiteral("CloseDisabled"), 0) != 0;
}

} // namespace ws
