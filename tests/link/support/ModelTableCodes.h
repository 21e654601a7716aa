#pragma once
// What the table of controller models (utils/ControllerModels) names and leaves free, found
// in the table at run time: a test that wants a byte naming no model takes one from here,
// so it stays free whatever rows are added, and a test of a family takes the family's codes
// from its rows rather than from a range.

#include "utils/ControllerModels.h"

#include <span>
#include <vector>

namespace zuktest {

// Slave ID bytes (0..255) that no row names.
std::vector<int> SlaveIdsOfNoModel();
// State hints (0..255) that no row names.
std::vector<int> StateHintsOfNoModel();
// Codes (1..255) without a row that are no data-collection device either: codes no
// controller reports.
std::vector<int> CodesOfNoModel();
// The codes of the rows of the families, in code order.
std::vector<int> CodesOfFamilies(std::span<const utils::ModelFamily> families);
// The codes of the rows whose family speaks Modbus, in code order.
std::vector<int> CodesOfModbusModels();

} // namespace zuktest
