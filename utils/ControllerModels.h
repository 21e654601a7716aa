#pragma once
// Every controller model that can stand on the link program's line, in one table that both
// programs read: the link program to choose a model's frames, table and sensors and to tag
// its box, the workstation to name the model of a suspension's record in zuk_data.dat.
// A model code is what identification learns (the slave ID byte or the state register's
// hint) and what each record of the data file carries; a code not in the table is one no
// controller reports.
//
// To add a model: one row in kControllerModels (ControllerModels.cpp), with what sets it
// apart from the other models of its family, and, when it reads its channels in a new way,
// a family here with its row in kModelFamilies.

#include <QString>
#include <cstdint>
#include <span>

namespace utils {

enum class ModelFamily : uint8_t
{
    Unknown,          // 0 (not yet identified) and any code no controller reports
    DataCollection,   // 1..16: data-collection devices, no suspensions ("E1" is 1)
    OldFrame,         // 160 ЗУК-А1(В): the fixed 8-byte request and 22-byte answer
    DigitalA14,       // 161, 163, 165 ЗУК-А: digital sensors, 14-channel table
    DigitalA24,       // 177 ЗУК-А2: digital sensors, 24-channel table
    Thermocouple,     // 209 ЗУК-Е5-1: millivolts and a cold junction, 5 channels
    DigitalN1,        // 225 ЗУК-Н1, 226 ЗУК-Н1-20: six digital sensors a channel
    Resistive,        // 228 ЗУК-Н1-40, 229 ЗУК-Н1-50: chain resistances
    SingleResistance, // 241 ЗУК-Н3-00: one resistance a channel, 36 channels
};

// What every model of a family shares.
struct ModelFamilyTraits
{
    ModelFamily family;
    int channels;          // channels of its table (0: no suspensions)
    bool channelsFromMap;  // its channels come from the device map, not its own table
    bool mapTypes;         // its channels have a suspension type and gradation in the map
    bool modbus;           // speaks Modbus RTU
    bool restartReading85; // its digital sensors report exactly 85.0 while they restart
};

// What a resistive model converts besides the three chains 5К, 0.5К and 5В.
enum class ResistiveExtra : uint8_t
{
    ChainsOnly,   // nothing more (and every model that is not resistive)
    SingleSensor, // the single sensor, by the chains' own formula
    CopperChain,  // the copper chain ТС-Ж, by the copper formula with the channel's Rc
};

// One controller model.
struct ControllerModel
{
    uint8_t code;
    ModelFamily family;
    const char* tag;  // on its box in the link program's device row (UTF-8)
    const char* name; // in the workstation's suspension panel (UTF-8; "" none)
    int slaveId;      // the function-17 answer's ID byte that names it (-1: none)
    int stateHint;    // the high byte of state register 0x0049 that names it (-1: none)
    // The bits of the state register's low byte kept when a function-17 answer named it
    // (0xFF: all of them).
    uint8_t identifiedStateMask;
    // Its channel status's ROM-fault code is a ROM fault (the others leave it unset).
    bool channelRomFault;
    ResistiveExtra resistiveExtra;
};

// Codes named where code or a test wants a model by name (a new row needs none).
constexpr uint8_t kModelE1 = 1;
constexpr uint8_t kLastDataCollectionModel = 16; // 2..16 share E1's family, untagged
constexpr uint8_t kModelOldFrame = 160;
constexpr uint8_t kModelA1 = 161;
constexpr uint8_t kModelA1_30 = 163;
constexpr uint8_t kModelA1_50 = 165;
constexpr uint8_t kModelA2 = 177;
constexpr uint8_t kModelThermocouple = 209;
constexpr uint8_t kModelN1 = 225;
constexpr uint8_t kModelN1_20 = 226;
constexpr uint8_t kModelN1_40 = 228;
constexpr uint8_t kModelN1_50 = 229;
constexpr uint8_t kModelN3 = 241;

// The tables themselves, in code order (and family order).
std::span<const ControllerModel> ControllerModels();
const ModelFamilyTraits& TraitsOf(ModelFamily family);

// The row of a code; nullptr for a code no model has (0, 2..16 and the gaps).
const ControllerModel* FindControllerModel(int code);
ModelFamily FamilyOf(int code);
// Channels the link program reads and the step mode walks for a model code.
int ChannelCountOf(int code);
// The box tag and the display name of a code; "" for a code without one.
QString ModelTag(int code);
QString ModelName(int code);
// The model's own traits; for a code without a row: every state bit kept, no ROM fault
// from a channel status, nothing converted beyond the chains.
uint8_t IdentifiedStateMaskOf(int code);
bool ChannelRomFaultOf(int code);
ResistiveExtra ResistiveExtraOf(int code);
// The model a slave ID byte or a state hint names, or `current` when none does.
int ModelOfSlaveId(int slaveId, int current);
int ModelOfStateHint(int hint, int current);

} // namespace utils
