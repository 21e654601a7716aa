/*
 * Stands in for the line with fixed old-frame answers, and AdvanceCycle moves the base temperature
 * that those answers carry.
 */
#include "link/engine/ZukSimulator.h"

#include "link/engine/Frames.h"

#include <cmath>

namespace zuk {

void ZukSimulator::Answer(const uint8_t* request, uint8_t* answer, int deviceIndex) const
{
    answer[0] = request[0];
    answer[1] = request[1];
    answer[2] = request[2];
    const int address = request[1];
    if (request[2] == kOldCmdReadChannel) {
        const int channel = request[3];
        for (int k = 0; k < 16; ++k) {
            // Reading k is the base less the address plus the channel plus k, cut toward zero:
            // base 30.0, address 2, channel 1 and k 3 give 32, and a value of -3 is sent as the
            // byte 253.
            const double t = std::trunc(baseTemperature - address + channel + k);
            answer[3 + k] = static_cast<uint8_t>(static_cast<int8_t>(static_cast<int>(t)));
        }
        answer[19] = shortCircuit && deviceIndex == 1 && channel == 1 ? 64 : 16;
    } else if (request[2] == kOldCmdReadTable) {
        // The table holds twelve consecutive bytes starting at address*12-12, so address 2 gives
        // 12 to 23.
        for (int k = 0; k < 12; ++k)
            answer[3 + k] = static_cast<uint8_t>(address * 12 + k - 12);
        answer[19] = 12;
    }
    // The CRC covers the first 20 bytes and is stored low byte first.
    const uint16_t crc = ModbusCRC(answer, 20);
    answer[20] = static_cast<uint8_t>(crc & 0xFF);
    answer[21] = static_cast<uint8_t>(crc >> 8);
}

void ZukSimulator::AdvanceCycle()
{
    baseTemperature += step;
    if (baseTemperature > 50.0)
        step = -0.2;
    if (baseTemperature < 20.0)
        step = 0.2;
}

} // namespace zuk
