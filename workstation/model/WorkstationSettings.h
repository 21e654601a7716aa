#pragma once
// The workstation's settings: every key of Norvell.ini it reads and the two registry
// values, kept as plain values named after their keys. The program fills one of these
// at start-up (WorkstationSettingsFile.h); a default-made one holds the defaults, as a
// settings file without any key gives.

#include "workstation/model/PollPeriod.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ws {

struct WorkstationSettings
{
    static constexpr double kDefaultMapScale = 18.0;
    static constexpr int kDefaultSilagesForm = 1;
    static constexpr int kDefaultTagLayout = 0;
    static constexpr int kFrameCount = 16;
    static constexpr int kBuildCount = 32;
    static constexpr int kDefaultEventsCapacity = 500;
    // A year of one event a minute (about 100 MB of log): more is cut to this.
    static constexpr int kMaxEventsCapacity = kMaxReportIntervalMinutes;
    static constexpr int kDefaultReportIntervalMinutes = ws::kDefaultReportIntervalMinutes;
    static constexpr int kDefaultReportCapacity = 8784;
    static constexpr int kTrendCount = 3;

    // [General]
    bool Speaker_HA = true;                  // sound for equipment alarms
    bool Speaker_TA = true;                  // sound for temperature alarms
    int RequPeriod = ws::kDefaultRequPeriod; // poll period, ms (always > 0 once read)
    bool DetalReport = false;                // keep TDetal.rbf
    // [Alarms]
    bool InterfaceAlarm = true; // alarms for loss of link with a controller
    bool DeviceAlarm = true;    // alarms for controller faults
    // [FactoryMap]
    bool OverPaint = false;
    std::array<double, kFrameCount> MapScale = FilledScales(); // MapScale1..16: frame 0..15
    std::array<int, kBuildCount> SilagesForm = Filled(kDefaultSilagesForm); // building 1..32
    std::array<int, kBuildCount> TagLayout = Filled(kDefaultTagLayout);     // building 1..32
    // [EventsLog]
    int EventsCapacity = kDefaultEventsCapacity; // Capacity: rows of a new EventLog.rbf (capped)
    // [Reports]
    int TmaxInterval = kDefaultReportIntervalMinutes;  // minutes, DataBus2
    int TmaxCapacity = kDefaultReportCapacity;         // rows of a new Tmax.rbf (a year at most)
    int TlmaxInterval = kDefaultReportIntervalMinutes; // minutes, DataBus3
    int TlmaxCapacity = kDefaultReportCapacity;        // rows of a new TLmax.rbf (a year at most)
    // Trend1Color..Trend3Color, 0x00BBGGRR: lime, blue, fuchsia.
    std::array<uint32_t, kTrendCount> TrendColor{0x00FF00, 0xFF0000, 0xFF00FF};
    // [ReportForm]
    QString FactoryTitle;
    bool ColoredPrint = false;
    int LeftMargin = 15; // mm
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 10;
    // DeptTitle<i>, BuildTitle<i>, Chief<i>, FirstColHeader<i> of building i = 1..32.
    std::array<QString, kBuildCount> DeptTitle = FilledText(QStringLiteral("ЭЛЕВАТОР"));
    std::array<QString, kBuildCount> BuildTitle{};
    std::array<QString, kBuildCount> Chief = FilledText(QStringLiteral("Начальник элеватора"));
    std::array<int, kBuildCount> FirstColHeader{};
    // [Sounds]: wave files played in a loop on equipment and temperature alarms.
    QString HardAlarm;
    QString ThermoAlarm;
    // [Components]
    bool TminDisplay = false;
    bool TaveDisplay = false;

    // Registry: ClientServer\Interface (file-server protocol, 0 DCOM, 1 TCP/IP) and
    // Settings\CloseDisabled (the windows have no Close command).
    int Interface = 0;
    bool CloseDisabled = false;

    // The poll period to compute with: a period of 0 or less would divide by zero
    // wherever a count of polls is made from a time, so the default stands in for it.
    int EffectiveRequPeriod() const { return ws::EffectiveRequPeriod(RequPeriod); }
    // Points kept per data-bus history: eight hours of polls.
    int HistoryDepth() const { return ws::HistoryDepth(RequPeriod); }
    // Report intervals of DataBus2 and DataBus3 in ms.
    int64_t TmaxIntervalMs() const { return int64_t(BoundedReportInterval(TmaxInterval)) * 60'000; }
    int64_t TlmaxIntervalMs() const
    {
        return int64_t(BoundedReportInterval(TlmaxInterval)) * 60'000;
    }

    // Pixels per map unit of a map frame; the default for a frame without a setting.
    double MapScaleOfFrame(int frame) const
    {
        return frame >= 0 && frame < kFrameCount ? MapScale[frame] : kDefaultMapScale;
    }
    // The default outline form of a building's objects; 1 outside buildings 1..32.
    int SilagesFormOfBuild(int build) const
    {
        return build >= 1 && build <= kBuildCount ? SilagesForm[build - 1] : kDefaultSilagesForm;
    }
    // Where a building's objects write their number; 0 outside buildings 1..32.
    int TagLayoutOfBuild(int build) const
    {
        return build >= 1 && build <= kBuildCount ? TagLayout[build - 1] : kDefaultTagLayout;
    }

private:
    static constexpr std::array<double, kFrameCount> FilledScales()
    {
        std::array<double, kFrameCount> a{};
        a.fill(kDefaultMapScale);
        return a;
    }
    static constexpr std::array<int, kBuildCount> Filled(int v)
    {
        std::array<int, kBuildCount> a{};
        a.fill(v);
        return a;
    }
    static std::array<QString, kBuildCount> FilledText(const QString& text)
    {
        std::array<QString, kBuildCount> a;
        a.fill(text);
        return a;
    }
};

} // namespace ws
