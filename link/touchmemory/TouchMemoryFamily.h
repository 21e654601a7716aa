#pragma once
// Device type and memory size of a Touch Memory device by the family byte of its ROM code.

namespace touchmemory {

struct TouchMemoryFamily
{
    int DeviceType = 0; // 1990 .. 1996; 0 for a family the reader does not know
    int RAMSize = 0;    // bytes of memory the reader may read and write
};

// The whole family byte is matched (0x01, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C), so that
// families such as 0x14 or 0x2C, whose low four bits look like a known one, are unknown.
TouchMemoryFamily FamilyOf(unsigned char familyByte);

} // namespace touchmemory
