#pragma once
// The workstation's three data buses and the buffers they view:
// - DataBus1: one input per sensor input of the plant on the raw words of SensorRaw
//   (1/256 degree, plus the sensor's correction);
// - DataBus2: the highest temperature of each object slot (SilageMaxima), with history
//   and the object-maxima report rows;
// - DataBus3: the highest temperature of each level of each object (LevelMaxima) and of
//   each suspension (TSBMaxima), with history and the level-maxima report rows.
// The buffers are fixed-size and filled by the poll path; -128 is no value, so a report
// row written before any data carries nulls.

#include "components/scada/DataBus.h"
#include "workstation/model/PlantModel.h"

#include <QString>
#include <vector>

namespace ws {

constexpr int kLevelsPerObject = 20;
constexpr double kSensorLowLimit = -55.0;
constexpr double kSensorHighLimit = 125.0;

// The bus settings from the settings file (section General and Reports).
struct BusSettings
{
    int RequPeriod = 15000;   // ms
    int TmaxInterval = 60;    // minutes
    int TmaxCapacity = 8784;  // rows
    int TlmaxInterval = 60;   // minutes
    int TlmaxCapacity = 8784; // rows
    bool DetalReport = false;
};

// The valid range of a sensor input with the given correction. The raw word 0x8000 means
// no data; it must read outside the range whatever the correction, so with a correction
// of 73 degrees or more the low limit moves up to just above -128 + correction.
struct SensorLimits
{
    double Low;
    double High;
};
SensorLimits SensorInputLimits(double correction);

// Report field and input names: "S007" and "S007L03".
QString SilageInputName(int slot);
QString LevelInputName(int slot, int level);
// The name of DataBus3's suspension inputs: ten blanks (no report field).
inline const QString kTSBInputName = QString(10, QLatin1Char(' '));

class PlantBuses
{
public:
    explicit PlantBuses(PlantModel& model);
    PlantBuses(const PlantBuses&) = delete;
    PlantBuses& operator=(const PlantBuses&) = delete;

    PlantModel& Model() const { return model_; }

    scada::TDataBus DataBus1;
    scada::TDataBus DataBus2;
    scada::TDataBus DataBus3;

    std::vector<double> SilageMaxima; // by object slot
    std::vector<double> SilageMinima; // by object slot (no bus input)
    std::vector<double> LevelMaxima;  // 20 x slot + level
    // By suspension number; one more cell at the end stays -128 for ever: a suspension
    // whose number the model does not hold views it.
    std::vector<double> TSBMaxima;
    static constexpr int kNoValueCell = kTSBSlotCount;

    // Makes the parameters of the three buses for the plant, binds every object to them
    // (DataBus, MaxHistory, LevelInputs, TSBInputs) and applies the intervals and
    // capacities. Called once after the plant model is loaded.
    void BuildParameters(const BusSettings& settings);

    // A suspension was renumbered: its maximum's input on DataBus3 views the cell of its
    // new number (the no-value cell when the model does not hold it under the number).
    void FollowTSBNumber(const TTSBRecord& record);
    // A sensor's correction changed: the input's shift and its valid range follow. An
    // index outside the sensor bus changes nothing.
    void SetSensorCorrection(int input, double correction);

private:
    void buildSensorInputs();
    void buildObjectInputs(int historyDepth);

    PlantModel& model_;
};

} // namespace ws
