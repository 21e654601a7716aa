/*
 * Checks analog and discrete parameters that read and write a raw value in a byte buffer the
 * caller owns, at a byte offset. Analog reads decode the raw value by DataType (little-endian)
 * into raw * Scale + Shift, optionally test it against limits and may hold the last good value.
 * Writes undo the scaling, round, saturate and store the low bytes. Any value lying outside the
 * buffer reads as no data and is never written. Writing an input leaves the buffer alone and shows
 * an error, caught by MessageRecorder.
 */
#include "components/scada/BusParameters.h"

#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

using namespace scada;

namespace {

// An 8-byte buffer holding the given bytes at offset 0, the rest 0xEE.
std::array<unsigned char, 8> bufferWith(const std::vector<unsigned char>& bytes)
{
    // Bytes not given stay 0xEE, so a comparison against bufferWith shows any byte a write should
    // have left alone; at most eight bytes fit.
    std::array<unsigned char, 8> buffer;
    buffer.fill(0xEE);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return buffer;
}

} // namespace

struct ScaledCase
{
    const char* name;
    qint8 dataType;
    std::vector<unsigned char> bytes; // little-endian raw value
    double scale;
    double shift;
    double expected;
};

class AnalogScaled : public testing::TestWithParam<ScaledCase>
{
};

// The expected results follow raw * scale + shift: 0x1980 = 6528 gives 25.5, 0x80 read as unsigned
// gives 254 * 0.5 + 1 = 128, the double 0x4039000000000000 = 25 gives 25 * 2 - 1 = 49, and an
// unknown type reads 0, leaving the shift 7.
TEST_P(AnalogScaled, ScalesTheRawValue)
{
    const ScaledCase& c = GetParam();
    auto buffer = bufferWith(c.bytes);
    TAnalogParameter p;
    p.SetBuffer(buffer.data(), buffer.size());
    p.DataType = c.dataType;
    p.Scale = c.scale;
    p.Shift = c.shift;
    EXPECT_DOUBLE_EQ(p.GetValue(), c.expected);
    // UseLimits is never set here, so no reading counts as out of range.
    EXPECT_FALSE(p.OutOfRange);
}

const double kHalf = 0.5;
const double k256 = 1.0 / 256;

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalogScaled,
    testing::Values(ScaledCase{"SensorWord", dtInt16, {0x80, 0x19}, k256, 0, 25.5},
                    ScaledCase{"NegativeSensorWord", dtInt16, {0x80, 0xE6}, k256, 0, -25.5},
                    ScaledCase{"UnsignedWord", dtUInt16, {0xFF, 0xFF}, 1, 0, 65535},
                    ScaledCase{"SignedByte", dtInt8, {0xFE}, 1, 0, -2},
                    ScaledCase{"UnsignedByte", dtUInt8, {0xFE}, kHalf, 1, 128},
                    ScaledCase{"SignedLong", dtInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 10, 0, -10},
                    ScaledCase{
                        "UnsignedLong", dtUInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 0, 4294967295.0},
                    ScaledCase{"Double", dtDouble, {0, 0, 0, 0, 0, 0, 0x39, 0x40}, 2, -1, 49},
                    ScaledCase{"UnknownTypeReadsZero", 3, {0x10}, 5, 7, 7}),
    [](const testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

// Without a buffer the raw value reads as 0, so GetValue returns the shift alone and GetAppValue
// returns 0.
TEST(AnalogParameter, DefaultsAndNoBuffer)
{
    TAnalogParameter p;
    EXPECT_EQ(p.Assignment, paInput);
    EXPECT_EQ(p.DataType, 2);
    EXPECT_EQ(p.Scale, 1.0);
    EXPECT_EQ(TAnalogParameter(paOutput).Assignment, paOutput);
    p.Shift = 3.5;
    EXPECT_EQ(p.GetValue(), 3.5);
    EXPECT_EQ(p.GetAppValue(), 0u);
}

struct RangeCase
{
    const char* name;
    double low, high;
    bool hold;
    qint16 raw;      // 1/256 degree
    double expected; // after a good reading of 20.0
    bool expectedOutOfRange;
};

class AnalogRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P(AnalogRange, ChecksTheSensorRange)
{
    const RangeCase& c = GetParam();
    qint16 word = 20 * 256;
    TAnalogParameter p;
    // The parameter reads the local word through its pointer, so assigning to word changes the
    // next GetValue without another SetBuffer.
    p.SetBuffer(&word, sizeof word);
    p.DataType = dtInt16;
    p.Scale = k256;
    p.UseLimits = true;
    p.LowLimit = c.low;
    p.HighLimit = c.high;
    p.HoldLastValue = c.hold;
    // A good reading of 20.0 (20 * 256 = 5120) comes first, so LastValue holds 20 before the raw
    // word changes.
    ASSERT_EQ(p.GetValue(), 20.0);

    word = c.raw;
    EXPECT_EQ(p.GetValue(), c.expected);
    EXPECT_EQ(p.OutOfRange, c.expectedOutOfRange);
    // LastValue follows only readings inside the limits. A reading out of range leaves it at 20,
    // which HoldLastValue then returns in place of the decoded value.
    EXPECT_EQ(p.LastValue, c.expectedOutOfRange ? 20.0 : c.expected);
}

// 0x8000 decodes to -32768 / 256 = -128, below -55. Swapped limits give the same results as
// ordered ones, and both edges count as in range.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalogRange,
    testing::Values(RangeCase{"NoDataWord", -55, 125, false, qint16(0x8000), -128, true},
                    RangeCase{"NoDataWordHeld", -55, 125, true, qint16(0x8000), 20, true},
                    RangeCase{"ReversedLimits", 125, -55, false, qint16(0x8000), -128, true},
                    RangeCase{"ReversedLimitsHeld", 125, -55, true, qint16(0x8000), 20, true},
                    RangeCase{"AboveHigh", -55, 125, false, qint16(126 * 256), 126, true},
                    RangeCase{"OnLowEdge", -55, 125, true, qint16(-55 * 256), -55, false},
                    RangeCase{"OnHighEdge", -55, 125, true, qint16(125 * 256), 125, false}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// With UseLimits on and both limits left as constructed, the decoded -128 comes back, but
// OutOfRange and LastValue keep the values set before the call.
TEST(AnalogParameter, EqualLimitsLeaveTheStateAlone)
{
    qint16 word = qint16(0x8000);
    TAnalogParameter p;
    p.SetBuffer(&word, sizeof word);
    p.DataType = dtInt16;
    p.Scale = k256;
    p.UseLimits = true;
    p.OutOfRange = true;
    p.LastValue = 7;
    EXPECT_EQ(p.GetValue(), -128.0);
    EXPECT_TRUE(p.OutOfRange);
    EXPECT_EQ(p.LastValue, 7.0);
}

// With UseLimits off the limits are ignored: OutOfRange is cleared and LastValue follows the -128.
TEST(AnalogParameter, CheckOffClearsOutOfRange)
{
    qint16 word = qint16(0x8000);
    TAnalogParameter p;
    p.SetBuffer(&word, sizeof word);
    p.DataType = dtInt16;
    p.Scale = k256;
    p.LowLimit = -55;
    p.HighLimit = 125;
    p.OutOfRange = true;
    EXPECT_EQ(p.GetValue(), -128.0);
    EXPECT_FALSE(p.OutOfRange);
    EXPECT_EQ(p.LastValue, -128.0);
}

struct OffsetCase
{
    const char* name;
    int offset;
    qint8 dataType;
};

class AnalogOutsideBuffer : public testing::TestWithParam<OffsetCase>
{
};

// A value lying wholly or partly outside the buffer is no data: nothing past the buffer
// is read or written.
TEST_P(AnalogOutsideBuffer, ReadsNoDataAndWritesNothing)
{
    const OffsetCase& c = GetParam();
    std::array<unsigned char, 12> memory;
    memory.fill(0x11);
    // Bytes 4 to 7 are the buffer, and bytes 0 to 3 and 8 to 11 are guards that a stray read or
    // write would reach.
    unsigned char* buffer = memory.data() + 4; // 4 bytes of buffer with guards around it
    TAnalogParameter p;
    p.SetBuffer(buffer, 4);
    p.Offset = c.offset;
    p.DataType = c.dataType;
    p.Shift = 2;
    p.LastValue = 9;

    // A value outside the buffer reads as raw 0, giving the shift 2. It sets OutOfRange and leaves
    // LastValue at 9 even though UseLimits is off.
    EXPECT_EQ(p.GetValue(), 2.0);
    EXPECT_TRUE(p.OutOfRange);
    EXPECT_EQ(p.LastValue, 9.0);
    p.HoldLastValue = true;
    EXPECT_EQ(p.GetValue(), 9.0);
    EXPECT_EQ(p.GetAppValue(), 0u);

    p.Assignment = paOutput;
    p.SetValue(100);
    for (unsigned char byte : memory)
        EXPECT_EQ(byte, 0x11);
}

// Offset 4 is just past a 4-byte buffer, a word at 3 needs bytes 3 and 4, and a long at 1 needs
// bytes 1 to 4. An offset of INT_MAX overflows int once the value's size is added, and must still
// be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalogOutsideBuffer,
    testing::Values(OffsetCase{"Negative", -1, dtUInt8}, OffsetCase{"PastTheEnd", 4, dtUInt8},
                    OffsetCase{"WordOverTheEnd", 3, dtUInt16},
                    OffsetCase{"LongOverTheEnd", 1, dtInt32},
                    OffsetCase{"DoubleLargerThanBuffer", 0, dtDouble},
                    OffsetCase{"FarAway", std::numeric_limits<int>::max(), dtUInt32}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

// GetAppValue ignores Scale and gives the raw bits without sign extension: 0x80 0xE6 as a signed
// word gives 0xE680 = 59008, not -6528. A double gives 0.
TEST(AnalogParameter, AppValueIsTheRawIntegerZeroExtended)
{
    auto buffer = bufferWith({0x80, 0xE6, 0x12, 0x34});
    TAnalogParameter p;
    p.SetBuffer(buffer.data(), buffer.size());
    p.Scale = 100;
    const struct
    {
        qint8 type;
        quint32 expected;
    } cases[] = {{dtInt16, 0xE680},     {dtUInt16, 0xE680},     {dtInt8, 0x80}, {dtUInt8, 0x80},
                 {dtInt32, 0x3412E680}, {dtUInt32, 0x3412E680}, {dtDouble, 0}};
    for (const auto& c : cases) {
        p.DataType = c.type;
        EXPECT_EQ(p.GetAppValue(), c.expected) << int(c.type);
    }
}

struct StoreCase
{
    const char* name;
    qint8 dataType;
    double scale;
    double shift;
    double value;
    std::vector<unsigned char> expected; // bytes from offset 0; the rest 0xEE
};

class AnalogStore : public testing::TestWithParam<StoreCase>
{
};

TEST_P(AnalogStore, StoresTheRoundedRawValue)
{
    const StoreCase& c = GetParam();
    auto buffer = bufferWith({});
    TAnalogParameter p(paOutput);
    p.SetBuffer(buffer.data(), buffer.size());
    p.DataType = c.dataType;
    p.Scale = c.scale;
    p.Shift = c.shift;
    p.SetValue(c.value);
    EXPECT_EQ(buffer, bufferWith(c.expected));
}

const double kHuge = 1e12;

// Values that don't fit keep their low bytes (300 gives 300 - 256 = 44, and -0.25 / 0.5 rounds to
// -1, which gives 0xFFFF). Huge values first saturate to the 32-bit limits, and a word takes the
// low half of that, 0xFFFF. 3e9 is 0xB2D05E00. NaN stores 0, while a zero scale, a double or an
// unknown type stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalogStore,
    testing::Values(
        StoreCase{"HalfScaleWord", dtUInt16, 0.5, 0, 12.25, {25, 0}},
        StoreCase{"NegativeIntoUnsignedWord", dtUInt16, 0.5, 0, -0.25, {0xFF, 0xFF}},
        StoreCase{"HalfAwayFromZero", dtInt16, 1, 0, -2.5, {0xFD, 0xFF}},
        StoreCase{"ShiftTakenOff", dtInt8, 1, 10, 15, {5}},
        StoreCase{"LowBitsOfByte", dtUInt8, 1, 0, 300, {44}},
        StoreCase{"SensorWord", dtInt16, k256, 0, 25.5, {0x80, 0x19}},
        StoreCase{"SignedLong", dtInt32, 1, 0, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        StoreCase{"UnsignedLongAboveSignedRange", dtUInt32, 1, 0, 3e9, {0x00, 0x5E, 0xD0, 0xB2}},
        StoreCase{"HugeSaturatesSignedLong", dtInt32, 1, 0, kHuge, {0xFF, 0xFF, 0xFF, 0x7F}},
        StoreCase{"HugeNegativeSaturates", dtInt32, 1, 0, -kHuge, {0, 0, 0, 0x80}},
        StoreCase{"HugeSaturatesUnsignedLong", dtUInt32, 1, 0, kHuge, {0xFF, 0xFF, 0xFF, 0xFF}},
        StoreCase{"HugeIntoWordTakesLowBitsOfSaturated", dtInt16, 1, 0, kHuge, {0xFF, 0xFF}},
        StoreCase{"InfinitySaturates",
                  dtInt32,
                  1,
                  0,
                  std::numeric_limits<double>::infinity(),
                  {0xFF, 0xFF, 0xFF, 0x7F}},
        StoreCase{
            "NaNStoresZero", dtUInt16, 1, 0, std::numeric_limits<double>::quiet_NaN(), {0, 0}},
        StoreCase{"ZeroScaleStoresNothing", dtUInt16, 0, 0, 5, {}},
        StoreCase{"DoubleStoresNothing", dtDouble, 1, 0, 5, {}},
        StoreCase{"UnknownTypeStoresNothing", 3, 1, 0, 5, {}}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// Exactly one error message is recorded, captioned with the program's file name, with the
// parameter's name quoted after a line break.
TEST(AnalogParameter, WritingAnInputShowsAnErrorAndStoresNothing)
{
    MessageRecorder recorder;
    auto buffer = bufferWith({});
    TAnalogParameter p;
    p.SetBuffer(buffer.data(), buffer.size());
    p.Name = QStringLiteral("S001");
    p.SetValue(5);
    EXPECT_EQ(buffer, bufferWith({}));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].kind, TScadaMessageKind::Error);
    EXPECT_EQ(recorder.messages[0].caption, ProgramFileName());
    EXPECT_EQ(
        recorder.messages[0].text,
        QStringLiteral("Выходное значение не может быть назначено входному параметру \n\"S001\""));
}

// An output without a buffer drops the write without any message.
TEST(AnalogParameter, OutputWithoutBufferIgnoresWrites)
{
    MessageRecorder recorder;
    TAnalogParameter p(paOutput);
    p.SetValue(5);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// BitNo counts from the least significant bit of the byte at Offset, and any BitNo outside 0 to 7
// reads false.
TEST(DiscreteParameter, ReadsEachBit)
{
    unsigned char byte = 0b1010'0101;
    TDiscreteParameter p;
    EXPECT_FALSE(p.GetValue()); // no buffer
    p.SetBuffer(&byte, 1);
    for (int bit = 0; bit < 8; ++bit) {
        p.BitNo = bit;
        EXPECT_EQ(p.GetValue(), bool((byte >> bit) & 1)) << bit;
    }
    for (int bit : {8, 31, -1}) {
        p.BitNo = bit;
        EXPECT_FALSE(p.GetValue()) << bit;
    }
}

// Only bit 3 of the byte at Offset changes: setting it turns 0x00 into 0x08, and clearing it turns
// 0xFF into 0xF7, while the other byte is left unchanged.
TEST(DiscreteParameter, OutputSetsAndClearsOneBit)
{
    unsigned char bytes[2] = {0x00, 0xFF};
    TDiscreteParameter p(paOutput);
    p.SetBuffer(bytes, 2);
    p.BitNo = 3;
    p.SetValue(true);
    EXPECT_EQ(bytes[0], 0x08);
    p.Offset = 1;
    p.SetValue(false);
    EXPECT_EQ(bytes[1], 0xF7);
    EXPECT_EQ(bytes[0], 0x08);
}

TEST(DiscreteParameter, OutsideTheBufferReadsFalseAndWritesNothing)
{
    unsigned char memory[3] = {0xFF, 0xFF, 0xFF};
    TDiscreteParameter p(paOutput);
    // Only memory[1] is the buffer, and its neighbours are guards.
    p.SetBuffer(memory + 1, 1);
    for (int offset : {-1, 1, 1000}) {
        p.Offset = offset;
        EXPECT_FALSE(p.GetValue()) << offset;
        p.SetValue(false);
    }
    p.Offset = 0;
    p.BitNo = 9;
    // Writing false would clear a 1 bit, so the three bytes that stay 0xFF show that no write
    // landed anywhere.
    p.SetValue(false);
    EXPECT_EQ(memory[0], 0xFF);
    EXPECT_EQ(memory[1], 0xFF);
    EXPECT_EQ(memory[2], 0xFF);
}

TEST(DiscreteParameter, WritingAnInputShowsAnError)
{
    MessageRecorder recorder;
    unsigned char byte = 0;
    TDiscreteParameter p;
    p.SetBuffer(&byte, 1);
    p.Name = QStringLiteral("Насос");
    p.SetValue(true);
    EXPECT_EQ(byte, 0);
    ASSERT_EQ(recorder.messages.size(), 1);
    // InputWriteMessage builds the same text that the analog test spells out in full.
    EXPECT_EQ(recorder.messages[0].text, InputWriteMessage(QStringLiteral("Насос")));
}
