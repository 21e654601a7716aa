// The layout of zuk_data.dat that the link program's writer and the workstation's reader
// share: each field of a record at its byte offset, little-endian.

#include "utils/ZukDataFileLayout.h"

#include <gtest/gtest.h>

using namespace utils;

namespace {

// Shows each field's offset by where its bytes land. number 0x0102 sits low byte first at 4 and 5,
// the double time ends at 12 and 13, state sits at 15 and 16, status[19] at 36 and whole[0] at 37,
// where -3 is written as 0xFD.
TEST(ZukDataFileLayout, RecordFieldsSitAtTheirOffsets)
{
    TTSBDataRecord r = TTSBDataRecord::Initial();
    r.address = 7;
    r.model = 161;
    r.channel = 3;
    r.type = 6;
    r.number = 0x0102;
    r.time = 1.5; // 0x3FF8000000000000
    r.count = 9;
    r.state = 0x0240;
    r.status[19] = 8;
    r.whole[0] = -3;
    r.fraction[0] = 128;
    uint8_t b[kDataRecordSize];
    r.toBytes(b);
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(b[1], 161);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(b[3], 6);
    EXPECT_EQ(b[4], 0x02);
    EXPECT_EQ(b[5], 0x01);
    EXPECT_EQ(b[12], 0xF8);
    EXPECT_EQ(b[13], 0x3F);
    EXPECT_EQ(b[14], 9);
    EXPECT_EQ(b[15], 0x40);
    EXPECT_EQ(b[16], 0x02);
    EXPECT_EQ(b[36], 8);
    EXPECT_EQ(b[37], 0xFD);
    EXPECT_EQ(b[57], 128);
    EXPECT_EQ(TTSBDataRecord::FromBytes(b), r);
}

TEST(ZukDataFileLayout, SlotsFollowTheHeaderRecordByRecord)
{
    static_assert(kDataFileSize == 79360);
    // Slot n starts at 512 + 77 n: slot 1 is at 589 and slot 1023 at 79283, whose record ends
    // exactly at the file size, so 1024 slots fit.
    const std::pair<int, qint64> slots[] = {{0, 512}, {1, 589}, {1023, 79283}};
    for (const auto& [number, offset] : slots) {
        EXPECT_TRUE(HasDataSlot(number)) << number;
        EXPECT_EQ(DataSlotOffset(number), offset) << number;
    }
    EXPECT_EQ(DataSlotOffset(1023) + kDataRecordSize, kDataFileSize);
    for (int number : {-1, 1024, 32767})
        EXPECT_FALSE(HasDataSlot(number)) << number;
}

} // namespace
