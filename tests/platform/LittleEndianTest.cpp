/*
 * Checks the little-endian helpers, which store and load integers and doubles low byte first at
 * any address, here an odd one. WriteLE and ReadLE work through a raw pointer; AppendLE grows a
 * QByteArray by the value's size.
 */
#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(LittleEndian, ReadsAndWritesTheFormatsNumbersAtAnyAlignment)
{
    std::array<uint8_t, 12> bytes{};
    uint8_t* odd = bytes.data() + 1;

    platform::WriteLE<int16_t>(odd, -2);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(platform::ReadLE<int16_t>(odd), -2);

    // 0x11223344 lands as 44 33 22 11 in bytes 1 to 4.
    platform::WriteLE<uint32_t>(odd, 0x11223344u);
    EXPECT_EQ(bytes[1], 0x44);
    EXPECT_EQ(bytes[4], 0x11);
    EXPECT_EQ(platform::ReadLE<int32_t>(odd), 0x11223344);

    // 1.0 is 3F F0 00 .. 00 in big-endian order.
    platform::WriteLE<double>(odd, 1.0);
    EXPECT_EQ(bytes[7], 0xF0);
    EXPECT_EQ(bytes[8], 0x3F);
    EXPECT_EQ(platform::ReadLE<double>(odd), 1.0);
}

TEST(LittleEndian, AppendGrowsTheArrayByTheNumbersSize)
{
    QByteArray out("x");
    platform::AppendLE<uint16_t>(out, 0xABCD);
    platform::AppendLE<int32_t>(out, -1);
    ASSERT_EQ(out.size(), 7);
    EXPECT_EQ(uint8_t(out[1]), 0xCD);
    EXPECT_EQ(uint8_t(out[2]), 0xAB);
    EXPECT_EQ(platform::ReadLE<int32_t>(out.constData() + 3), -1);
}

} // namespace
