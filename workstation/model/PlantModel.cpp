#include "workstation/model/PlantModel.h"

#include "workstation/model/PlantObject.h"

namespace ws {

PlantModel::PlantModel(const WorkstationSettings& settings)
    : Settings(settings), SensorRaw(kSensorRawWords, kSensorNoData)
{}

PlantModel::~PlantModel()
{
    // Objects clear their slots and records as they go, so they go while the tables
    // still exist; the newest first, so containers outlive what they contain.
    while (!owned_.empty())
        owned_.pop_back();
}

PlantObject* PlantModel::ObjectAt(int slot) const
{
    return slot >= 0 && slot < kSilageSlotCount ? SilageSlots[slot] : nullptr;
}

bool PlantModel::HoldsRecord(const TTSBRecord* record) const
{
    return record && record->Number >= 0 && record->Number < kTSBSlotCount &&
           TSBSlots[record->Number] == record;
}

void PlantModel::ForgetRecord(const TTSBRecord* record)
{
    for (TTSBRecord*& entry : TSBSlots) {
        if (entry == record)
            entry = nullptr;
    }
}

int PlantModel::TakeNextTSBNumber()
{
    return ++MaxTSBNo;
}

PlantObject* PlantModel::Adopt(std::unique_ptr<PlantObject> object)
{
    owned_.push_back(std::move(object));
    return owned_.back().get();
}

} // namespace ws
