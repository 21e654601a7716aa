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

int ModelChannelCount(int model)
{
    switch (model) {
    case 160:
    case 225:
    case 226:
    case 228:
    case 229:
        return 12;
    case 161:
    case 163:
    case 165:
        return 14;
    case 177:
        return 24;
    case 209:
        return 5;
    case 241:
        return 36;
    default:
        return 0;
    }
}

int ChannelCountOf(int model)
{
    if (model == 160 || (model >= 224 && model <= 239))
        return 12;
    if (model >= 161 && model <= 175)
        return 14;
    if (model >= 176 && model <= 191)
        return 24;
    if (model >= 208 && model <= 223)
        return 5;
    if (model >= 240 && model <= 255)
        return 36;
    return 0;
}

} // namespace zuk
