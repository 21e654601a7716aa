#pragma once
// Which requests read what goes into the records (a controller's suspension table and its
// channels), and the request whose answer can never pass for one of them: it brings a
// controller back in step with the line.

#include "link/engine/Frames.h"

#include <cstdint>

namespace zuk {

// True for the operations whose answers carry a suspension table or readings.
bool IsReadingOperation(int operation);
// True when the answer of a Modbus request of this operation could pass for a reading of a
// controller of `model`: the readings themselves, and the state register of the ЗУК-А
// (whose readings may be of one register) or of a model not yet known.
bool ReadingShaped(int operation, int model);

// The request that brings a controller of `model` at `address` back in step: its frame
// and operation. The old-frame controller's table command, the ЗУК-А's slave ID (their
// channel reads may be of one register, or of a table's length), the others' state
// register (one register; no channel read of theirs is that short).
struct SyncRequest
{
    bool oldFrame = false;
    std::array<uint8_t, 8> frame{};
    int length = 0;
    int operation = 0;
};
SyncRequest SyncRequestFor(uint8_t model, uint8_t address);

// The key ControllerSync tells controllers apart by, and whether it is an old-frame
// controller's.
int ControllerKey(bool oldFrame, uint8_t address);
bool KeyIsOldFrame(int key);

} // namespace zuk
