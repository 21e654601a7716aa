#pragma once
// State words of controllers and suspensions and the status byte of one sensor,
// as they stand in the shared data file.

#include <cstdint>

namespace zuk {

// TZUKStateWord: negative values are exchange outcomes, otherwise a set of fault bits.
enum : int16_t
{
    StateNoAnswer = -1,      // no answer from the controller (no link)
    StateExchangeError = -2, // an answer came but was wrong
    StateUnchanged = -3,     // not polled yet; for a reader: keep the last known state
};

enum StateBit : int16_t
{
    StateRomFault = 0x0001,
    StateRomDataDamaged = 0x0002,
    StateSensorShort = 0x0004,
    StateSensorOpen = 0x0008,
    StateSupplyLow = 0x0010,
    StateSupplyHigh = 0x0020,
    StateSensorFaulty = 0x0040,
    StateSuspensionShort = 0x0100,
    StateSuspensionLost = 0x0200,
    StateChainUnsolved = 0x0400,
    StateReferenceFault = 0x0800,
    StateInitialising = 0x1000,
};

// TSensorStatus: one byte per sensor.
enum SensorStatus : uint8_t
{
    SensorGood = 0,
    SensorShort = 4,
    SensorOpen = 8,
    SensorFaulty = 64,
    SensorNoData = 0xFD,
    SensorAbsent = 0xFE,
};

constexpr int kMaxSensors = 20;

} // namespace zuk
