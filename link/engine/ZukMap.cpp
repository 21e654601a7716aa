/*
 * Bus addresses 1..247 map onto the record array (address 1 is records_[0]); any other address
 * gives nullptr. recount keeps count and flag in step with the channel numbers.
 */
#include "link/engine/ZukMap.h"

namespace zuk {

void ZukMapRecord::recount(int address)
{
    int n = 0;
    for (int16_t number : numbers)
        if (number != -1)
            ++n;
    count = static_cast<uint8_t>(n);
    flag = n != 0 ? static_cast<uint8_t>(address) : 0xFF;
}

ZukMapRecord* ZukMapImage::record(int address)
{
    return address >= 1 && address <= kMapRecords ? &records_[address - 1] : nullptr;
}

const ZukMapRecord* ZukMapImage::record(int address) const
{
    return address >= 1 && address <= kMapRecords ? &records_[address - 1] : nullptr;
}

} // namespace zuk
