/*
 * Scans the controller model table at run time for the bytes that no row uses in a given field and
 * for the codes of the rows that pass a test. The public functions pick a field or a test and pass
 * it to one of two helpers, and the helpers walk ControllerModels() in its own order.
 */
#include "link/support/ModelTableCodes.h"

#include <algorithm>
#include <functional>

namespace zuktest {
namespace {

using utils::ControllerModel;
using utils::ControllerModels;

// The bytes 0..255 that no row holds in the field `of`.
std::vector<int> BytesOfNoRow(const std::function<int(const ControllerModel&)>& of)
{
    // Each of the 256 byte values is checked against every row, so the result is in ascending
    // order.
    std::vector<int> free;
    for (int b = 0; b <= 255; ++b)
        if (std::ranges::none_of(ControllerModels(),
                                 [&](const ControllerModel& m) { return of(m) == b; }))
            free.push_back(b);
    return free;
}

std::vector<int> CodesOfRows(const std::function<bool(const ControllerModel&)>& keep)
{
    std::vector<int> codes;
    for (const ControllerModel& m : ControllerModels())
        if (keep(m))
            codes.push_back(m.code);
    return codes;
}

} // namespace

std::vector<int> SlaveIdsOfNoModel()
{
    return BytesOfNoRow([](const ControllerModel& m) { return m.slaveId; });
}

std::vector<int> StateHintsOfNoModel()
{
    return BytesOfNoRow([](const ControllerModel& m) { return m.stateHint; });
}

std::vector<int> CodesOfNoModel()
{
    std::vector<int> codes = BytesOfNoRow([](const ControllerModel& m) { return m.code; });
    // 0 (not identified yet) and the data-collection devices are codes of their own.
    std::erase_if(codes, [](int code) { return code <= utils::kLastDataCollectionModel; });
    return codes;
}

std::vector<int> CodesOfFamilies(std::span<const utils::ModelFamily> families)
{
    // A row is kept if its family appears in families at all; an empty span gives an empty list.
    return CodesOfRows(
        [&](const ControllerModel& m) { return std::ranges::count(families, m.family) > 0; });
}

std::vector<int> CodesOfModbusModels()
{
    // Each row's family is looked up in TraitsOf, and its modbus flag decides.
    return CodesOfRows([](const ControllerModel& m) { return utils::TraitsOf(m.family).modbus; });
}

} // namespace zuktest
