#pragma once
// The link engine's questions about a controller model, answered from the shared table of
// models (utils/ControllerModels.h): each family has its own frame, suspension table and
// way of reading a channel's sensors.

#include "utils/ControllerModels.h"

#include <cstdint>

namespace zuk {

using utils::ChannelCountOf;
using utils::ChannelRomFaultOf;
using utils::FamilyOf;
using utils::IdentifiedStateMaskOf;
using utils::kLastDataCollectionModel;
using utils::kModelA1;
using utils::kModelE1;
using utils::kModelN1;
using utils::kModelN1_20;
using utils::kModelN1_40;
using utils::kModelN1_50;
using utils::kModelN3;
using utils::kModelOldFrame;
using utils::kModelThermocouple;
using utils::ModelFamily;
using utils::ResistiveExtra;
using utils::ResistiveExtraOf;

// Channels the family's table has (0 for a family without suspensions).
int ChannelCountOf(ModelFamily family);
// The ЗУК-А models: digital sensors read by register, with a table of their own.
bool IsDigitalA(ModelFamily family);
// True for the families whose channels come from the device-map file rather than from
// the controller's own table.
bool TakesChannelsFromMap(ModelFamily family);
// True for the resistive families, whose channels have a suspension type and gradation
// in the device map.
bool HasMapTypes(ModelFamily family);
// True for the families that speak Modbus RTU (all but the old frame and the
// data-collection devices).
bool SpeaksModbus(ModelFamily family);
// True for the models whose digital sensors report exactly 85.0 while they restart, a
// value that is then no reading.
bool IgnoresRestartReading(int model);

} // namespace zuk
