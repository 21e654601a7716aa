#pragma once
// The link program's side of the shared data file zuk_data.dat: it creates the file and
// writes it during every poll cycle (the workstation reads it after the data-ready
// message).

#include "link/engine/ZukState.h"

#include <QFile>
#include <QString>
#include <array>
#include <cstdint>

namespace zuk {

// The layout's names in the link program's code; the layout itself is shared with the
// workstation's reader (utils/ZukDataFileLayout.h).
using utils::kDataFileName;
using utils::kDataFileSize;
constexpr int kHeaderWords = utils::kDataFileHeaderWords;
constexpr int kHeaderSize = utils::kDataFileHeaderSize;
constexpr int kRecordSize = utils::kDataRecordSize;
constexpr int kSlotCount = utils::kDataFileSlots;
using HeaderImage = utils::DataFileHeader;
using TSBDataRecord = utils::TTSBDataRecord;
constexpr auto SlotOffset = utils::DataSlotOffset;
constexpr auto HasSlot = utils::HasDataSlot;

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
