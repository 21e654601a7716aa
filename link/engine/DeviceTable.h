#pragma once
// The link program's table of configured controllers with their channels and
// state-filter counters, the suspension levels read from the plant tables, and the
// readings of the channel being read.

#include "link/engine/ZukState.h"

#include <array>
#include <cstdint>

namespace zuk {

constexpr int kMaxDevices = 56;
constexpr int kMaxChannels = 36;
constexpr int kMaxAddress = 247;
// Devices at bus addresses from here up answer only their state: they have no model to
// learn, and the data file's header has no word for them.
constexpr int kFirstStateOnlyAddress = 200;
constexpr int kLastHeaderAddress = kFirstStateOnlyAddress - 1;
constexpr double kNoTemperature = -128.0;

struct ChannelEntry
{
    int16_t number = -1; // suspension number, -1 = no suspension
    int16_t state = StateUnchanged;
    uint8_t filter = 0;
    std::array<uint8_t, kMaxSensors> sensorFilter{};
};

struct ZukDevice
{
    uint8_t address = 0; // 0 = the configured text was not a valid address
    uint8_t model = 0;   // 0 = not yet known
    int16_t state = StateNoAnswer;
    int32_t baseNumber = 1;
    int32_t suspensionCount = 0;
    std::array<ChannelEntry, kMaxChannels> channels{};
};

struct DeviceTable
{
    std::array<ZukDevice, kMaxDevices> devices{};
    int count = 0;
    std::array<int16_t, kMaxAddress + 1> addressIndex; // bus address → device index or -1

    DeviceTable() { addressIndex.fill(-1); }
    // Adds a device in poll order; false when the table is full. Address 0 is kept
    // (it marks an invalid configured address) but never indexed.
    bool add(uint8_t address, int32_t baseNumber);
    // Forgets what the polls have learned (models, states, suspension tables, filter
    // counts), keeping the configured addresses and base numbers: every device is then
    // identified again, as at start.
    void ForgetLearned();
};

// Level count and level offset per suspension number, from the suspension table.
struct SuspensionLevels
{
    std::array<int32_t, 1024> levelCount{};
    std::array<uint8_t, 1024> levelOffset{};

    int countOf(int number) const { return number >= 0 && number < 1024 ? levelCount[number] : 0; }
    int offsetOf(int number) const
    {
        return number >= 0 && number < 1024 ? levelOffset[number] : 0;
    }
};

// The readings of the channel being read (and of the step mode).
struct CurrentReadings
{
    std::array<uint8_t, kMaxSensors> status{};
    std::array<int8_t, kMaxSensors> whole{};
    std::array<uint8_t, kMaxSensors> fraction{};
    std::array<double, kMaxSensors> temperature{};

    CurrentReadings() { temperature.fill(kNoTemperature); }
    // Whole degrees -128, fractions 0, statuses 0 (before a channel is read).
    void clear();
};

} // namespace zuk
