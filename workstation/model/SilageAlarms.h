#pragma once
// The temperature alarm conditions of a storage object, as a one-byte set (bit n is
// member n), and the place of a sensor within an object.

#include <cstdint>
#include <initializer_list>

namespace ws {

enum TSilageAlarm : uint8_t
{
    saFastFall = 0,  // the highest temperature falls faster than TDEC per hour
    saFastRise = 1,  // the highest temperature rises faster than TINC per hour
    saBelowTMIN = 2, // the lowest temperature is below TMIN
    saAboveTMAX = 3  // the highest temperature is above TMAX
};

class TSilageAlarms
{
public:
    constexpr TSilageAlarms() = default;
    constexpr TSilageAlarms(std::initializer_list<TSilageAlarm> members)
    {
        for (TSilageAlarm m : members)
            Include(m);
    }

    constexpr bool Contains(TSilageAlarm m) const { return (bits_ >> m) & 1u; }
    constexpr void Include(TSilageAlarm m) { bits_ = uint8_t(bits_ | (1u << m)); }
    constexpr void Exclude(TSilageAlarm m) { bits_ = uint8_t(bits_ & ~(1u << m)); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const TSilageAlarms&) const = default;

private:
    uint8_t bits_ = 0;
};

// A sensor of an object: the suspension's index in the object's list and the sensor's
// index on it (for a group object: the child's index and the child's sensor index).
struct TSensorPlace
{
    int32_t TSB = -1;
    int16_t Sensor = -1;
    bool operator==(const TSensorPlace&) const = default;
};

} // namespace ws
