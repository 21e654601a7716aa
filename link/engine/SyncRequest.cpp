/*
 * Classifies exchange operations and, for a model, builds the one request its family is sent: the
 * old frame's table read, a report-ID request for ЗУК-А, or a single-register read for the rest.
 * It also packs a frame kind and a bus address into one integer key.
 */
#include "link/engine/SyncRequest.h"

#include "link/engine/ModelFamily.h"

namespace zuk {

bool IsReadingOperation(int operation)
{
    switch (operation) {
    case OpTable14:
    case OpTable24:
    case OpReadingsA:
    case OpReadingsN1:
    case OpResistances22:
    case OpResistances4:
    case OpMillivolts:
    case OpColdJunction:
        return true;
    default:
        return false;
    }
}

bool ReadingShaped(int operation, int model)
{
    // The state request counts as reading-shaped for an unknown model (0) or a ЗУК-А model.
    return IsReadingOperation(operation) ||
           (operation == OpState && (model == 0 || IsDigitalA(FamilyOf(model))));
}

SyncRequest SyncRequestFor(uint8_t model, uint8_t address)
{
    SyncRequest s;
    const ModelFamily family = FamilyOf(model);
    if (family == ModelFamily::OldFrame) {
        s.oldFrame = true;
        MakeOldRequest(s.frame.data(), kOldFrameStart, address, kOldCmdReadTable);
        s.length = kOldRequestLength;
        s.operation = OpTable14;
    } else if (IsDigitalA(family)) {
        MakeReportIdRequest(s.frame.data(), address);
        s.length = 4;
        s.operation = OpIdentify;
    } else {
        // Thermocouple families read a different register from the others, one register in both
        // cases.
        const int reg = family == ModelFamily::Thermocouple ? 0x005C : 0x0049;
        MakeReadRequest(s.frame.data(), address, uint8_t(reg >> 8), uint8_t(reg & 0xFF), 0, 1);
        s.length = 8;
        s.operation = OpState;
    }
    return s;
}

namespace {
constexpr int kOldFrameKey = 0x100;
} // namespace

int ControllerKey(bool oldFrame, uint8_t address)
{
    // The flag sits above the 8-bit address, so keys never collide: old frame at address 5 gives
    // 0x105 (261), Modbus at address 5 gives 5.
    return (oldFrame ? kOldFrameKey : 0) | address;
}

bool KeyIsOldFrame(int key)
{
    return (key & kOldFrameKey) != 0;
}

} // namespace zuk
