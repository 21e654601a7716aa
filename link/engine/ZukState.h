#pragma once
// State words of controllers and suspensions and the status byte of one sensor, as they
// stand in the shared data file: the link engine's names for the values the file's layout
// defines (utils/ZukDataFileLayout.h).

#include "utils/ZukDataFileLayout.h"

namespace zuk {

using enum utils::StateCode;
using utils::StateBit;
using enum utils::StateBit;
using utils::SensorStatus;
using enum utils::SensorStatus;

// A suspension has at most as many sensors as its record holds.
constexpr int kMaxSensors = utils::kDataRecordSensors;

} // namespace zuk
