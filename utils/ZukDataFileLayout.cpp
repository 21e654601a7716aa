/*
 * Converts one suspension record to and from its fixed 77-byte form. Single bytes are copied
 * directly, while the number, the state and the time go through the little-endian helpers. The
 * three sensor arrays lie in consecutive 20-byte blocks. A static assertion ties the last offset
 * to the record size.
 */
#include "utils/ZukDataFileLayout.h"

#include "platform/LittleEndian.h"

namespace utils {
namespace {

// Offsets inside a record.
enum : int
{
    OffAddress = 0,
    OffModel = 1,
    OffChannel = 2,
    OffType = 3,
    OffNumber = 4,
    OffTime = 6,
    OffCount = 14,
    OffState = 15,
    OffStatus = 17,
    OffWhole = 37,
    OffFraction = 57,
};
// If the offsets, the sensor count or the record size change so that the fraction block no longer
// ends exactly at the record's end, compilation fails.
static_assert(OffFraction + kDataRecordSensors == kDataRecordSize);

} // namespace

TTSBDataRecord TTSBDataRecord::Initial()
{
    TTSBDataRecord r;
    r.status.fill(SensorNoData);
    // Whole parts start at -128, the smallest int8_t value.
    r.whole.fill(-128);
    r.fraction.fill(0);
    return r;
}

void TTSBDataRecord::toBytes(uint8_t* out) const
{
    out[OffAddress] = address;
    out[OffModel] = model;
    out[OffChannel] = channel;
    out[OffType] = type;
    platform::WriteLE<int16_t>(out + OffNumber, number);
    platform::WriteLE<double>(out + OffTime, time);
    out[OffCount] = count;
    platform::WriteLE<int16_t>(out + OffState, state);
    for (int j = 0; j < kDataRecordSensors; ++j) {
        out[OffStatus + j] = status[j];
        // A signed value is stored as its two's-complement byte, so -128 is written as 0x80 and
        // the int8_t cast in FromBytes gives -128 back.
        out[OffWhole + j] = static_cast<uint8_t>(whole[j]);
        out[OffFraction + j] = fraction[j];
    }
}

TTSBDataRecord TTSBDataRecord::FromBytes(const uint8_t* in)
{
    TTSBDataRecord r;
    r.address = in[OffAddress];
    r.model = in[OffModel];
    r.channel = in[OffChannel];
    r.type = in[OffType];
    r.number = platform::ReadLE<int16_t>(in + OffNumber);
    // The double occupies the 8 bytes at offsets 6 to 13, just before the count at 14.
    r.time = platform::ReadLE<double>(in + OffTime);
    r.count = in[OffCount];
    r.state = platform::ReadLE<int16_t>(in + OffState);
    for (int j = 0; j < kDataRecordSensors; ++j) {
        r.status[j] = in[OffStatus + j];
        r.whole[j] = static_cast<int8_t>(in[OffWhole + j]);
        r.fraction[j] = in[OffFraction + j];
    }
    return r;
}

} // namespace utils
