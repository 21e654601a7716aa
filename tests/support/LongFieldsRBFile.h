#pragma once
// A report-base file whose header is consistent in every way except its size: `fields`
// text fields of 65 535 bytes each, `capacity` zero slots. 17 fields already make a
// record above the 1 MB bound; 16 385 fields ask for a 1 GB record buffer, 32 769 make
// the record size pass 2^31.

#include "platform/LittleEndian.h"

#include <QByteArray>
#include <cstdint>

namespace testsupport {

inline QByteArray LongFieldsRBFile(uint32_t fields, uint32_t capacity)
{
    constexpr uint32_t kLength = 65535;
    const uint64_t recordSize = 6 + uint64_t(fields) * kLength;
    const uint64_t size = 48 + 32 * uint64_t(fields) + uint64_t(capacity) * recordSize;
    QByteArray bytes(qsizetype(size), '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    platform::WriteLE<uint16_t>(p, 0x4252);
    p[2] = 1;
    platform::WriteLE<uint32_t>(p + 12, fields);
    platform::WriteLE<uint32_t>(p + 16, uint32_t(recordSize));
    platform::WriteLE<uint32_t>(p + 20, capacity);
    for (uint32_t i = 0; i < fields; ++i) {
        uint8_t* d = p + 48 + 32 * uint64_t(i);
        platform::WriteLE<uint32_t>(d, uint32_t(6 + uint64_t(i) * kLength));
        d[4] = 'F';
        d[15] = 8; // text
        platform::WriteLE<uint16_t>(d + 16, uint16_t(kLength));
    }
    return bytes;
}

} // namespace testsupport
