#pragma once
// The few workstation settings the plant model and its objects read. The program's
// settings loader fills one of these from Norvell.ini; until then, and in tests, the
// defaults below stand. Only what the plant model needs is here.

#include "workstation/PollPeriod.h"

#include <array>

namespace ws {

struct WorkstationSettings
{
    static constexpr double DefaultMapScale = 18.0;
    static constexpr int DefaultSilagesForm = 1;
    static constexpr int DefaultTagLayout = 0;
    static constexpr int FrameCount = 16;
    static constexpr int BuildCount = 32;

    int RequPeriod = ws::DefaultRequPeriod;                   // [General] poll period, ms
    bool OverPaint = false;                                   // [FactoryMap]
    std::array<double, FrameCount> MapScale = FilledScales(); // MapScale1..16: frame 0..15
    std::array<int, BuildCount> SilagesForm = Filled(DefaultSilagesForm); // building 1..32
    std::array<int, BuildCount> TagLayout = Filled(DefaultTagLayout);     // building 1..32

    // The poll period to compute with: a period of 0 or less would divide by zero
    // wherever a count of polls is made from a time, so the default stands in for it.
    int EffectiveRequPeriod() const { return ws::EffectiveRequPeriod(RequPeriod); }

    // Pixels per map unit of a map frame; the default for a frame without a setting.
    double MapScaleOfFrame(int frame) const
    {
        return frame >= 0 && frame < FrameCount ? MapScale[frame] : DefaultMapScale;
    }
    // The default outline form of a building's objects; 1 outside buildings 1..32.
    int SilagesFormOfBuild(int build) const
    {
        return build >= 1 && build <= BuildCount ? SilagesForm[build - 1] : DefaultSilagesForm;
    }
    // Where a building's objects write their number; 0 outside buildings 1..32.
    int TagLayoutOfBuild(int build) const
    {
        return build >= 1 && build <= BuildCount ? TagLayout[build - 1] : DefaultTagLayout;
    }

private:
    static constexpr std::array<double, FrameCount> FilledScales()
    {
        std::array<double, FrameCount> a{};
        a.fill(DefaultMapScale);
        return a;
    }
    static constexpr std::array<int, BuildCount> Filled(int v)
    {
        std::array<int, BuildCount> a{};
        a.fill(v);
        return a;
    }
};

} // namespace ws
