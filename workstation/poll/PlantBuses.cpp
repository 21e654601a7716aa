/*
 * Builds the parameters of the three buses over the fixed buffers and binds the plant objects to
 * them. Sensor inputs view 16-bit raw words at 2-byte offsets; object, level and suspension inputs
 * view doubles at 8-byte offsets, so an input's cell is moved just by changing its Offset.
 * BuildParameters runs once the model is loaded. FollowTSBNumber and SetSensorCorrection then
 * adjust single inputs while polling. Every input's limits come from SensorInputLimits, so the
 * no-data word never reads as valid.
 */
#include "workstation/poll/PlantBuses.h"

#include "workstation/model/PlantObject.h"
#include "workstation/model/PollPeriod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ws {

namespace {

constexpr double kRawScale = 1.0 / 256.0;
// -32768 / 256 = -128 degrees, the reading of the no-data word before any correction.
constexpr double kNoDataReading = -32768.0 * kRawScale; // the word 0x8000

// Each input starts with no shift and the default sensor range checked; the caller hands the
// released pointer to the bus.
std::unique_ptr<scada::TAnalogParameter> MakeInput(void* buffer, qsizetype size, int offset,
                                                   qint8 dataType, double scale)
{
    auto p = std::make_unique<scada::TAnalogParameter>();
    p->SetBuffer(buffer, size);
    p->Offset = offset;
    p->DataType = dataType;
    p->Scale = scale;
    p->Shift = 0.0;
    p->LowLimit = kSensorLowLimit;
    p->HighLimit = kSensorHighLimit;
    p->UseLimits = true;
    return p;
}

// Does nothing when the bus keeps no history for that input.
void SetHistoryDepth(scada::TDataBus& bus, int input, int depth)
{
    if (display::TGraphHistory* history = bus.GetAnalogHistory(input))
        history->SetMaxDepth(depth);
}

} // namespace

// Worked values: correction 0 gives -127.998, below -55, so the range stays -55..125. Correction
// 73 gives -54.998, which becomes the low limit. Correction 260 gives 132.002, above 125, so the
// range becomes 510..635.
SensorLimits SensorInputLimits(double correction)
{
    // Half a raw step above the no-data reading: the next raw word (0x8001) stays valid.
    const double aboveNoData = kNoDataReading + correction + kRawScale / 2;
    if (std::isnan(aboveNoData) || aboveNoData <= kSensorLowLimit)
        return {kSensorLowLimit, kSensorHighLimit};
    if (aboveNoData < kSensorHighLimit)
        return {aboveNoData, kSensorHighLimit};
    // Every reading of such a sensor lies above the range: none is valid. (Equal limits
    // would switch the check off, so the empty range is put beyond any reading.)
    return {2 * kSensorHighLimit + correction, 3 * kSensorHighLimit + correction};
}

QString SilageInputName(int slot)
{
    // Slot 7 gives "S007". The width is a minimum, so slot 1234 keeps all four digits.
    return QStringLiteral("S%1").arg(slot, 3, 10, QLatin1Char('0'));
}

QString LevelInputName(int slot, int level)
{
    return SilageInputName(slot) + QStringLiteral("L%1").arg(level, 2, 10, QLatin1Char('0'));
}

PlantBuses::PlantBuses(PlantModel& model)
    : SilageMaxima(kSilageSlotCount, kNoTemperature),
      SilageMinima(kSilageSlotCount, kNoTemperature),
      LevelMaxima(size_t(kSilageSlotCount) * kLevelsPerObject, kNoTemperature),
      TSBMaxima(kTSBSlotCount + 1, kNoTemperature), model_(model)
{
    // Only DataBus2 and DataBus3 keep histories.
    DataBus1.SetMakeHistorys(false);
}

void PlantBuses::FollowTSBNumber(const TTSBRecord& record)
{
    // Returns unless the object in the record's slot still holds this very record at this index
    // and has an input for it.
    const PlantObject* object = model_.ObjectAt(int(record.Slot));
    if (!object || object->GetTSB(int(record.Index)) != &record ||
        record.Index >= object->TSBInputs().size())
        return;
    const int cell = object->TSBMaximaCell(int(record.Index));
    if (scada::TAnalogParameter* input = DataBus3.GetAnalogInput(object->TSBInputs()[record.Index]))
        input->Offset = 8 * (cell >= 0 ? cell : kNoValueCell);
}

void PlantBuses::SetSensorCorrection(int input, double correction)
{
    // Input 0 is excluded, as is any index at or beyond the bus's input count.
    scada::TAnalogParameter* p = input > 0 && input < DataBus1.GetAnalogInpsCount()
                                     ? DataBus1.GetAnalogInput(input)
                                     : nullptr;
    if (!p)
        return;
    p->Shift = correction;
    const SensorLimits limits = SensorInputLimits(correction);
    p->LowLimit = limits.Low;
    p->HighLimit = limits.High;
}

void PlantBuses::BuildParameters(const BusSettings& settings)
{
    const int period = EffectiveRequPeriod(settings.RequPeriod);
    buildSensorInputs();
    // The history depth follows the effective poll period, not the raw setting.
    buildObjectInputs(HistoryDepth(period));

    for (scada::TDataBus* bus : {&DataBus1, &DataBus2, &DataBus3})
        bus->SetInterval(period);
    // The buses are driven by the poll core, which times the rows in 64 bits; the bus
    // keeps the interval only as far as its 32 bits reach.
    const auto busInterval = [period](int minutes) {
        return int(std::min<int64_t>(ReportIntervalMs(minutes, period),
                                     std::numeric_limits<int>::max() / period * period));
    };
    DataBus2.SetReportInterval(busInterval(settings.TmaxInterval));
    DataBus2.SetReportCapacity(settings.TmaxCapacity);
    DataBus3.SetReportInterval(busInterval(settings.TlmaxInterval));
    DataBus3.SetReportCapacity(settings.TlmaxCapacity);
}

void PlantBuses::buildSensorInputs()
{
    auto* raw = model_.SensorRaw.data();
    const qsizetype size = qsizetype(model_.SensorRaw.size() * sizeof(int16_t));
    // The loop runs while count <= inputs, so inputs 0 through inputs exist. With SensorInputCount
    // 3 there are four inputs, at byte offsets 0, 2, 4 and 6. A second call adds none.
    const int inputs = std::clamp(model_.SensorInputCount, 0, kMaxSensorInput);
    while (DataBus1.GetAnalogInpsCount() <= inputs) {
        const int i = DataBus1.GetAnalogInpsCount();
        DataBus1.AddAnalogParameter(
            MakeInput(raw, size, 2 * i, scada::dtInt16, kRawScale).release());
    }
    // An input named by several enabled sensors keeps the correction of the last one visited.
    for (const TTSBRecord* record : model_.TSBSlots) {
        if (!record)
            continue;
        for (int j = 0; j < std::min<int>(record->Count, kMaxSensorsPerTSB); ++j) {
            if (!record->Enabled[j])
                continue;
            if (scada::TAnalogParameter* input = DataBus1.GetAnalogInput(record->Input[j]))
                input->Shift = record->MT[j];
        }
    }
    // The limits follow the shift each input ended with.
    for (int i = 0; i < DataBus1.GetAnalogInpsCount(); ++i) {
        scada::TAnalogParameter* input = DataBus1.GetAnalogInput(i);
        const SensorLimits limits = SensorInputLimits(input->Shift);
        input->LowLimit = limits.Low;
        input->HighLimit = limits.High;
    }
}

void PlantBuses::buildObjectInputs(int depth)
{
    const qsizetype maximaSize = qsizetype(SilageMaxima.size() * sizeof(double));
    const qsizetype levelSize = qsizetype(LevelMaxima.size() * sizeof(double));
    const qsizetype tsbSize = qsizetype(TSBMaxima.size() * sizeof(double));
    for (int k = 0; k < kSilageSlotCount; ++k) {
        PlantObject* object = model_.SilageSlots[k];
        if (!object)
            continue;
        object->SetDataBus(&DataBus1);
        // Placeholders up to the slot view the same cell as the slot's own input.
        while (DataBus2.GetAnalogInpsCount() < k) {
            DataBus2.AddAnalogParameter(
                MakeInput(SilageMaxima.data(), maximaSize, 8 * k, scada::dtDouble, 1.0).release());
            SetHistoryDepth(DataBus2, DataBus2.GetAnalogInpsCount() - 1, depth);
        }
        // When an input already stands at k (a placeholder or an earlier build), it is reused
        // without a name.
        if (DataBus2.GetAnalogInpsCount() == k) {
            auto input = MakeInput(SilageMaxima.data(), maximaSize, 8 * k, scada::dtDouble, 1.0);
            input->Name = SilageInputName(k);
            DataBus2.AddAnalogParameter(input.release());
            SetHistoryDepth(DataBus2, k, depth);
        }
        object->SetMaxHistory(DataBus2.GetAnalogHistory(k));

        const int levels = std::min(object->GetLevelCount(), kLevelsPerObject);
        std::array<int, kMaxSensorsPerTSB> levelInputs;
        levelInputs.fill(-1);
        // Level j of slot k views cell 20k + j, matching the LevelMaxima layout evaluate writes.
        for (int j = 0; j < levels; ++j) {
            auto input = MakeInput(LevelMaxima.data(), levelSize, 8 * (kLevelsPerObject * k + j),
                                   scada::dtDouble, 1.0);
            input->Name = LevelInputName(k, j);
            DataBus3.AddAnalogParameter(input.release());
            levelInputs[j] = DataBus3.GetAnalogInpsCount() - 1;
            SetHistoryDepth(DataBus3, levelInputs[j], depth);
        }
        object->SetLevelInputs(levelInputs);

        std::vector<int> tsbInputs(size_t(object->TSBCount()), -1);
        for (int i = 0; i < object->TSBCount(); ++i) {
            // A negative cell means the model holds no number for the suspension, so it views the
            // no-value cell that stays -128.
            const int cell = object->TSBMaximaCell(i);
            auto input = MakeInput(TSBMaxima.data(), tsbSize, 8 * (cell >= 0 ? cell : kNoValueCell),
                                   scada::dtDouble, 1.0);
            input->Name = kTSBInputName;
            DataBus3.AddAnalogParameter(input.release());
            tsbInputs[size_t(i)] = DataBus3.GetAnalogInpsCount() - 1;
            SetHistoryDepth(DataBus3, tsbInputs[size_t(i)], depth);
        }
        object->SetTSBInputs(tsbInputs);
    }
}

} // namespace ws
