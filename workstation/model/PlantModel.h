#pragma once
// The plant model: the storage objects by slot, the suspension records by suspension
// number, and the raw sensor buffer with one word per sensor input of the sensor bus.
// It is built once at start-up from the plant description tables (PlantTables.h) and
// lives until the program ends; objects must not outlive it.

#include "workstation/model/WorkstationSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ws {

class PlantObject;

constexpr int kSilageSlotCount = 1024;
constexpr int kTSBSlotCount = 1024;
constexpr int kSensorRawWords = 10000;
constexpr int kMaxSensorInput = kSensorRawWords - 1; // input 0 is a placeholder
constexpr int kMaxSensorsPerTSB = 20;
constexpr int kMaxTSBsPerObject = 100; // LAVALIER.DBF ID = slot * 100 + index
constexpr int16_t kSensorNoData = int16_t(0x8000);
constexpr double kNoTemperature = -128.0;

// One suspension cable with its sensors; owned by its object.
struct TTSBRecord
{
    uint32_t Slot = 0;  // slot of the object
    uint32_t Index = 0; // index of the suspension in its object
    // Suspension number. A record without a table row carries a made-up number that may
    // lie outside 0..1023 or repeat a real one: only PlantModel::HoldsRecord tells
    // whether the number is this record's own.
    int Number = 0;
    uint8_t Type = 0;
    uint8_t Address = 0;
    uint8_t Model = 0;
    uint8_t Channel = 0;
    uint16_t Count = 0; // sensors, 0..20
    uint16_t LevelOffset = 0;
    uint16_t State = 0;
    uint16_t UnackedState = 0;
    std::array<int16_t, kMaxSensorsPerTSB> Input{}; // sensor bus input; -1 none
    std::array<uint8_t, kMaxSensorsPerTSB> Enabled{};
    std::array<double, kMaxSensorsPerTSB> MT{}; // correction added to the reading
    std::array<uint8_t, kMaxSensorsPerTSB> Status{};
    std::array<uint8_t, kMaxSensorsPerTSB> UnackedStatus{};
};

class PlantModel
{
public:
    explicit PlantModel(const WorkstationSettings& settings = {});
    ~PlantModel();
    PlantModel(const PlantModel&) = delete;
    PlantModel& operator=(const PlantModel&) = delete;

    WorkstationSettings Settings;

    std::array<PlantObject*, kSilageSlotCount> SilageSlots{}; // nullptr: empty slot
    std::array<TTSBRecord*, kTSBSlotCount> TSBSlots{};        // nullptr: no such suspension
    std::vector<int16_t> SensorRaw;                           // kSensorRawWords, kSensorNoData
    int SensorInputCount = 0;
    int MaxTSBNo = 0;    // highest suspension number seen
    int TSBRowCount = 0; // rows of LAVALIER.DBF, plus default suspensions made since
    int AmbientSlot = -1;
    int MaxBuildNo = 1;

    // The object in a slot; nullptr for an empty slot or one outside 0..1023.
    PlantObject* ObjectAt(int slot) const;
    // True when the record's number lies in 0..1023 and its TSBSlots entry is this very
    // record: only then may anything be written or bound under the number.
    bool HoldsRecord(const TTSBRecord* record) const;
    // Clears every TSBSlots entry that refers to the record (before it is freed).
    void ForgetRecord(const TTSBRecord* record);
    // The number for a new default suspension: one above the highest seen so far.
    int TakeNextTSBNumber();

    // Keeps an object made for this model (e.g. a windowless one) until the model ends.
    PlantObject* Adopt(std::unique_ptr<PlantObject> object);

private:
    std::vector<std::unique_ptr<PlantObject>> owned_;
};

} // namespace ws
