#pragma once
// The shared data file zuk_data.dat: a header of 256 controller state words by bus
// address, then one 77-byte record per suspension number. The link program writes it
// during every poll cycle; the workstation reads it after the data-ready message.

#include "link/engine/ZukState.h"

#include <QFile>
#include <QString>
#include <array>
#include <cstdint>

namespace zuk {

constexpr int kHeaderWords = 256;
constexpr int kHeaderSize = 2 * kHeaderWords;
constexpr int kRecordSize = 77;
constexpr int kSlotCount = 1024;
constexpr qint64 kDataFileSize = kHeaderSize + qint64(kRecordSize) * kSlotCount; // 79 360
constexpr const char* kDataFileName = "zuk_data.dat";

using HeaderImage = std::array<int16_t, kHeaderWords>;

// TTSBDataRecord: one suspension's last reading.
struct TSBDataRecord
{
    uint8_t address = 0;
    uint8_t model = 0;
    uint8_t channel = 0;
    uint8_t type = 0;
    int16_t number = -1;
    double time = 0.0;
    uint8_t count = 0;
    int16_t state = StateUnchanged;
    std::array<uint8_t, kMaxSensors> status{};
    std::array<int8_t, kMaxSensors> whole{};
    std::array<uint8_t, kMaxSensors> fraction{};

    // The contents of a slot never written: number -1, state -3, no data.
    static TSBDataRecord Initial();
    // Field by field, little-endian, no padding.
    void toBytes(uint8_t* out) const;
    static TSBDataRecord FromBytes(const uint8_t* in);

    bool operator==(const TSBDataRecord&) const = default;
};

// Byte offset of a suspension's slot; the number must be in 0..1023.
constexpr qint64 SlotOffset(int number)
{
    return kHeaderSize + qint64(kRecordSize) * number;
}
constexpr bool HasSlot(int number)
{
    return number >= 0 && number < kSlotCount;
}

// The whole file with its initial contents: every header word -3, every slot Initial().
QByteArray InitialDataFileImage();

// Replaces the file with its initial contents (through a temporary file and a rename,
// so a reader never sees it half-written). Returns false with a reason on failure.
bool CreateDataFile(const QString& path, QString* error = nullptr);

// The file as the poll cycle holds it: open for the whole cycle, records rewritten in
// place, the header written last. A file of the wrong size (deleted or damaged since
// start) is recreated with its initial contents when opened.
class DataFileWriter
{
public:
    bool open(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // Slots exist for numbers 0..1023 only; other numbers are refused and touch nothing.
    bool readRecord(int number, TSBDataRecord& record);
    bool writeRecord(int number, const TSBDataRecord& record);
    bool writeHeader(const HeaderImage& header);
    void close();

private:
    QFile file_;
};

// Reading side (tests and the synoptic view): the whole file at once.
struct DataFileImage
{
    HeaderImage header{};
    std::array<TSBDataRecord, kSlotCount> records{};
};
bool ReadDataFile(const QString& path, DataFileImage& image, QString* error = nullptr);

} // namespace zuk
