/*
 * Maps a ROM code's family byte to the device type and memory size the reader uses; any byte
 * outside the seven listed gives zero for both.
 */
#include "link/touchmemory/TouchMemoryFamily.h"

namespace touchmemory {

TouchMemoryFamily FamilyOf(unsigned char familyByte)
{
    switch (familyByte) {
    case 0x01:
        return {1990, 0};
    case 0x02:
        return {1991, 0};
    case 0x04:
        return {1994, 542};
    case 0x06:
        return {1993, 512};
    case 0x08:
        return {1992, 128};
    case 0x0A:
        return {1995, 2048};
    case 0x0C:
        return {1996, 8192};
    default:
        return {};
    }
}

} // namespace touchmemory
