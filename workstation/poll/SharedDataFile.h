#pragma once
// The workstation's reader of the shared data file zuk_data.dat, which the controller
// link program rewrites during every poll cycle; its layout is the one both programs share
// (utils/ZukDataFileLayout.h).
//
// The file is read whole, read-only and without locking, into a buffer kept between
// polls. A file that is short, truncated or longer than the layout is taken as far as
// it holds whole words and whole records; what is missing is simply no new data.

#include "utils/ZukDataFileLayout.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ws {

using utils::DataFileHeader;
using utils::kDataFileHeaderSize;
using utils::kDataFileHeaderWords;
using utils::kDataFileName;
using utils::kDataFileSize;
using utils::kDataFileSlots;
using utils::kDataRecordSensors;
using utils::kDataRecordSize;
using utils::TTSBDataRecord;

// The state word and sensor status values the reader acts on.
constexpr int16_t kStateNoAnswer = utils::StateNoAnswer;
constexpr int16_t kStateExchangeError = utils::StateExchangeError;
constexpr int16_t kStateUnchanged = utils::StateUnchanged; // not polled: keep the last state
constexpr uint8_t kStatusGood = utils::SensorGood;
constexpr uint8_t kStatusShort = utils::SensorShort;
constexpr uint8_t kStatusOpen = utils::SensorOpen;
constexpr uint8_t kStatusFaulty = utils::SensorFaulty;
constexpr uint8_t kStatusUnchanged = utils::SensorNoData; // no data yet: keep the last status
constexpr uint8_t kStatusAbsent = utils::SensorAbsent;    // no such sensor

// A sensor's raw word in 1/256 degree from its whole degrees and fraction. Only the
// reading that would equal the no-data word 0x8000 (-128 and fraction 0) is stored 1/256
// higher; every other reading is kept exact, so a whole degree at a limit stays at it.
int16_t SensorWord(int8_t whole, uint8_t fraction);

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
