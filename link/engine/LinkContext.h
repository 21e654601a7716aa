#pragma once
// Everything the link program's engine shares between the poll cycle, the exchange and
// the controller protocols: the device table, the suspension levels, the device map,
// the current readings, the settings, the frame buffers and the simulator.

#include "link/engine/Conversions.h"
#include "link/engine/DeviceTable.h"
#include "link/engine/Frames.h"
#include "link/engine/LinkSettings.h"
#include "link/engine/LinkView.h"
#include "link/engine/ZukMap.h"
#include "link/engine/ZukSimulator.h"

#include <array>
#include <functional>

namespace zuk {

// Raw measurements the resistive and thermocouple controllers deliver, kept per device.
struct DeviceMeasurements
{
    std::array<Resistances, 12> resistances{};          // R1..R11 per channel 1..12
    std::array<std::array<double, 18>, 5> millivolts{}; // per channel 1..5
    std::array<double, 2> coldJunction{};               // whole degrees
    std::array<double, 2> coldJunctionMv{};             // their thermocouple equivalents
};

struct LinkContext
{
    LinkContext();

    DeviceTable devices;
    SuspensionLevels levels;
    ZukMapImage map;
    CurrentReadings readings;
    LinkSettings settings;
    FrameBuffers frames;
    ZukSimulator simulator;
    std::array<DeviceMeasurements, kMaxDevices> measurements{};

    // The main form; a do-nothing view when none is set.
    LinkView* view;
    // Current date-time (day count since 1899-12-30, local time).
    std::function<double()> now;

    // The device of a bus address, or nullptr.
    ZukDevice* deviceAt(int address);
    // Waits one second on the GUI thread when the tuning mode is on.
    void TuningPause() const;

private:
    LinkView nullView_;
};

} // namespace zuk
