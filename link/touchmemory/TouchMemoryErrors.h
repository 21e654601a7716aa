#pragma once
// The Touch Memory reader's error codes and their texts.

#include <QString>

namespace touchmemory {

enum TouchMemoryError
{
    tmeNone = 0,
    tmePortInit = 1,
    tmeNoAdapter = 2,
    tmeReadWrite = 3,
    tmeNoDevice = 4,
    tmeBusy = 5
};

// The text of an error code; an empty text for a code outside 0..5.
QString ErrorMsg(int code);

} // namespace touchmemory
