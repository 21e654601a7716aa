#pragma once
// What the synoptic view shows for one suspension channel, worked out without the
// window: the address it settles on, the scheme picture of a suspension type, and the
// read-outs (how many, which values, which captions) for a record of the data file.

#include "link/engine/Conversions.h"
#include "link/engine/DeviceTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMap.h"

#include <QString>
#include <array>
#include <optional>

namespace zuk {

constexpr int kSynopticTemperatureReadouts = 20;
constexpr int kSynopticResistanceReadouts = 19;
constexpr int kSynopticReadoutSpacing = 58; // each read-out sits this far above the previous

// The chosen address when a configured device has it, else the next configured address
// above it (wrapping from 247 to 1); 0 when no device is configured, after one round.
int NextConfiguredAddress(const DeviceTable& table, int chosen);

// Whether reading channel readChannel (0-based) of device deviceIndex can change what the
// view of shownAddress's channel shownChannel (1-based) shows: a read of that device (its
// readings, resistances and map) or of the same suspension number (its record of the data
// file). Any other read leaves the view as it is.
bool SynopticReadConcernsView(const DeviceTable& table, int shownAddress, int shownChannel,
                              int deviceIndex, int readChannel);

// Scheme picture of a suspension type, relative to the program's folder; empty for the
// types that keep the picture shown.
QString SchemePictureFile(int type);
// Whether showing this type needs another picture than the one of shownType.
bool SchemePictureChanges(int type, int shownType);
// Tag of the type button pressed for a type (0..3); -1 for none.
int TypeButtonFor(int type);

// Channels the channel edit offers for an address: 36 when its channel 1 holds a single
// sensor in the map (a multi-point thermometer line), else 12.
int SynopticChannelLimit(const ZukMapImage& map, int address);

// Captions of the read-outs.
QString TemperatureCaption();          // "°C"
QString ResistanceCaption(int number); // "R<number>(Ом)"

struct SynopticReadouts
{
    int sensors = 0; // from the record, at most 20
    std::array<bool, kSynopticTemperatureReadouts> temperatureVisible{};
    std::array<bool, kSynopticResistanceReadouts> resistanceVisible{};
    // Values to show; nullopt leaves a read-out as it is.
    std::array<std::optional<double>, kSynopticTemperatureReadouts> temperature{};
    std::array<std::optional<double>, kSynopticResistanceReadouts> resistance{};
    // New captions of the first read-out of each column in the resistance view.
    std::optional<QString> firstTemperatureCaption;
    std::optional<QString> firstResistanceCaption;
};

// hasChannel: the address has a device and the channel a suspension number; the record
// is then that suspension's record of the data file, else all zeros.
SynopticReadouts PlanSynopticReadouts(const TSBDataRecord& record, bool hasChannel,
                                      bool resistanceView, int type, const Resistances& r);

// One suspension's record of the data file, opened read-only for this read. False (and
// a record of zeros) when the file or the slot cannot be read.
bool ReadSuspensionRecord(const QString& dataFile, int number, TSBDataRecord& record);
// A record of zeros, as the view takes for a channel without a suspension.
TSBDataRecord ZeroRecord();

} // namespace zuk
