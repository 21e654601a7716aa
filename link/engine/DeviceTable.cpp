/*
 * Fills and resets the device table and the readings buffers: add appends entries in order and
 * indexes them by bus address, and ForgetLearned clears what the controllers reported.
 */
#include "link/engine/DeviceTable.h"

namespace zuk {

bool DeviceTable::add(uint8_t address, int32_t baseNumber)
{
    if (count >= kMaxDevices)
        return false;
    ZukDevice& d = devices[count];
    d = ZukDevice{};
    d.address = address;
    d.baseNumber = baseNumber;
    // An address outside 1..kMaxAddress still takes a slot but gets no index entry.
    if (address >= 1 && address <= kMaxAddress)
        addressIndex[address] = static_cast<int16_t>(count);
    ++count;
    return true;
}

void DeviceTable::ForgetLearned()
{
    for (int i = 0; i < count; ++i) {
        ZukDevice& d = devices[i];
        d.model = 0;
        d.state = StateUnchanged;
        d.suspensionCount = 0;
        for (ChannelEntry& ch : d.channels)
            ch = ChannelEntry{};
    }
}

void CurrentReadings::clear()
{
    whole.fill(-128);
    fraction.fill(0);
    status.fill(SensorGood);
}

} // namespace zuk
