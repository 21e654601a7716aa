#pragma once
// The layout of the shared data file zuk_data.dat, the one definition both programs read:
// the link program writes the file during every poll cycle (link/engine/ZukDataFile), the
// workstation reads it after the data-ready message (workstation/poll/SharedDataFile).
//
// A header of 256 controller state words by bus address, then one 77-byte record per
// suspension number, 79 360 bytes in all, little-endian and without padding. The state
// word and the sensor status values are what the file carries.

#include <QtGlobal>
#include <array>
#include <cstdint>

namespace utils {

constexpr const char* kDataFileName = "zuk_data.dat";
constexpr int kDataFileHeaderWords = 256;
constexpr int kDataFileHeaderSize = 2 * kDataFileHeaderWords;
constexpr int kDataRecordSize = 77;
constexpr int kDataFileSlots = 1024;
constexpr int kDataFileSize = kDataFileHeaderSize + kDataRecordSize * kDataFileSlots; // 79 360
constexpr int kDataRecordSensors = 20;

using DataFileHeader = std::array<int16_t, kDataFileHeaderWords>;

// Slots exist for suspension numbers 0..1023.
constexpr bool HasDataSlot(int number)
{
    return number >= 0 && number < kDataFileSlots;
}
// Byte offset of a suspension's slot; the number must have a slot.
constexpr qint64 DataSlotOffset(int number)
{
    return kDataFileHeaderSize + qint64(kDataRecordSize) * number;
}

// TZUKStateWord of a controller (header) or a suspension (record): negative values are
// exchange outcomes, otherwise a set of fault bits.
enum StateCode : int16_t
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
    SensorNoData = 0xFD, // no data yet; for a reader: keep the last status
    SensorAbsent = 0xFE, // beyond the count of the last reading
};

// TTSBDataRecord: one suspension's last reading.
struct TTSBDataRecord
{
    uint8_t address = 0;
    uint8_t model = 0;
    uint8_t channel = 0;
    uint8_t type = 0;
    int16_t number = -1;
    double time = 0.0;
    uint8_t count = 0;
    int16_t state = StateUnchanged;
    std::array<uint8_t, kDataRecordSensors> status{};
    std::array<int8_t, kDataRecordSensors> whole{};
    std::array<uint8_t, kDataRecordSensors> fraction{};

    // The contents of a slot never written: number -1, state -3, no data.
    static TTSBDataRecord Initial();
    // Field by field from and to kDataRecordSize bytes, little-endian, no padding.
    void toBytes(uint8_t* out) const;
    static TTSBDataRecord FromBytes(const uint8_t* in);

    bool operator==(const TTSBDataRecord&) const = default;
};

} // namespace utils
