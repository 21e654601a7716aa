#pragma once
// The controller models grouped by what they answer: each family has its own frame,
// suspension table and way of reading a channel's sensors. A model code is what
// identification learns (the slave ID byte or the state register's hint); only the codes
// listed here ever come from it.

#include <cstdint>

namespace zuk {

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

// Model codes named where one model of a family differs from the others.
constexpr uint8_t kModelE1 = 1;
constexpr uint8_t kModelOldFrame = 160;
constexpr uint8_t kModelA1 = 161;
constexpr uint8_t kModelThermocouple = 209;
constexpr uint8_t kModelN1 = 225;
constexpr uint8_t kModelN1_20 = 226;
constexpr uint8_t kModelN1_40 = 228;
constexpr uint8_t kModelN1_50 = 229;
constexpr uint8_t kModelN3 = 241;
constexpr uint8_t kLastDataCollectionModel = 16;

ModelFamily FamilyOf(int model);

// Channels the family's table has (0 for a family without suspensions).
int ChannelCountOf(ModelFamily family);
// Channels the poll cycle reads and the step mode walks for a model code.
int ChannelCountOf(int model);
// The ЗУК-А models: digital sensors read by register, with a table of their own.
constexpr bool IsDigitalA(ModelFamily family)
{
    return family == ModelFamily::DigitalA14 || family == ModelFamily::DigitalA24;
}
// True for the families whose channels come from the device-map file rather than from
// the controller's own table.
bool TakesChannelsFromMap(ModelFamily family);
// True for the resistive families, whose channels have a suspension type and gradation
// in the device map.
bool HasMapTypes(ModelFamily family);
// True for the families that speak Modbus RTU (all but the old frame and the
// data-collection devices).
bool SpeaksModbus(ModelFamily family);

} // namespace zuk
