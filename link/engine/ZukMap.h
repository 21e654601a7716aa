#pragma once
// The device map in memory: per bus address, which suspension hangs on which channel,
// with each channel's suspension type, gradation and copper-chain segment resistance.

#include <array>
#include <cstdint>

namespace zuk {

constexpr int kMapRecords = 247;
constexpr int kMapChannels = 36;
constexpr int kMapRcChannels = 12;

struct ZukMapRecord
{
    uint8_t flag = 0;  // the record's address when a channel has a suspension, 0xFF when none
    uint8_t count = 0; // channels with a suspension
    std::array<int16_t, kMapChannels> numbers{};
    std::array<uint8_t, kMapChannels> types{};
    std::array<uint8_t, kMapChannels> grads{};
    std::array<double, kMapRcChannels> rc{}; // thousandths of an ohm

    // Recounts the channels with a suspension and sets the flag for bus address a.
    void recount(int address);
};

class ZukMapImage
{
public:
    // Bus addresses 1..247; nullptr for any other.
    ZukMapRecord* record(int address);
    const ZukMapRecord* record(int address) const;

private:
    std::array<ZukMapRecord, kMapRecords> records_{};
};

} // namespace zuk
