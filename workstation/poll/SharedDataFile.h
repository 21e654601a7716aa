#pragma once
// The workstation's reader of the shared data file zuk_data.dat, which the controller
// link program rewrites during every poll cycle: a header of 256 controller state words
// by bus address, then one 77-byte record per suspension number (79 360 bytes in all),
// little-endian and without padding.
//
// The file is read whole, read-only and without locking, into a buffer kept between
// polls. A file that is short, truncated or longer than the layout is taken as far as
// it holds whole words and whole records; what is missing is simply no new data.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace ws {

constexpr int kDataFileHeaderWords = 256;
constexpr int kDataFileHeaderSize = 2 * kDataFileHeaderWords;
constexpr int kDataRecordSize = 77;
constexpr int kDataFileSlots = 1024;
constexpr int kDataFileSize = kDataFileHeaderSize + kDataRecordSize * kDataFileSlots; // 79 360
constexpr int kDataRecordSensors = 20;
inline const QString kDataFileName = QStringLiteral("zuk_data.dat");

// State word values (TZUKStateWord) the reader acts on.
constexpr int16_t kStateNoAnswer = -1;
constexpr int16_t kStateExchangeError = -2;
constexpr int16_t kStateUnchanged = -3; // not polled: keep the last known state
// Sensor status values (TSensorStatus).
constexpr uint8_t kStatusGood = 0;
constexpr uint8_t kStatusShort = 4;
constexpr uint8_t kStatusOpen = 8;
constexpr uint8_t kStatusFaulty = 64;
constexpr uint8_t kStatusUnchanged = 0xFD; // no data yet: keep the last status
constexpr uint8_t kStatusAbsent = 0xFE;    // no such sensor

using DataFileHeader = std::array<int16_t, kDataFileHeaderWords>;

// A sensor's raw word in 1/256 degree from its whole degrees and fraction. Only the
// reading that would equal the no-data word 0x8000 (-128 and fraction 0) is stored 1/256
// higher; every other reading is kept exact, so a whole degree at a limit stays at it.
int16_t SensorWord(int8_t whole, uint8_t fraction);

// TTSBDataRecord: one suspension's last reading.
struct TTSBDataRecord
{
    uint8_t Address = 0;
    uint8_t Model = 0;
    uint8_t Channel = 0;
    uint8_t Type = 0;
    int16_t Number = -1;
    double Time = 0.0;
    uint8_t Count = 0;
    int16_t State = kStateUnchanged;
    std::array<uint8_t, kDataRecordSensors> Status{};
    std::array<int8_t, kDataRecordSensors> Whole{};
    std::array<uint8_t, kDataRecordSensors> Fraction{};

    // Field by field from kDataRecordSize bytes.
    static TTSBDataRecord FromBytes(const uint8_t* bytes);
};

class SharedDataFileReader
{
public:
    SharedDataFileReader();

    // Reads the file afresh; false when it cannot be opened (then nothing is held).
    bool Read(const QString& path);
    // Whether the last read found other bytes (or another length) than the successful
    // read before it. The first successful read counts as a change; a failed one as none.
    bool Changed() const { return changed_; }

    // Whole header words the last read held, 0..256: words beyond them are missing.
    int HeaderWordCount() const { return headerWords_; }
    // Header word of a bus address; only for address < HeaderWordCount().
    int16_t HeaderWord(int address) const;
    // Whole records the last read held, 0..1024 (a partial last record is dropped).
    int RecordCount() const { return recordCount_; }
    // Record i in file order, i < RecordCount().
    TTSBDataRecord Record(int i) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> previous_; // the bytes of the successful read before
    qint64 size_ = -1;              // bytes the last successful read got; -1 before any
    bool changed_ = false;
    int headerWords_ = 0;
    int recordCount_ = 0;
};

} // namespace ws
