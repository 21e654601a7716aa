// CRC, request builders and the choice of request and answer buffers per model and operation.
#include "link/engine/Frames.h"
#include "link/support/ModelTableCodes.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace zuk;

namespace {

// Copying into a vector lets gtest print whole frames when a comparison fails.
std::vector<uint8_t> Bytes(const uint8_t* p, int n)
{
    return std::vector<uint8_t>(p, p + n);
}

// An empty input leaves the register at its starting value 0xFFFF, because no byte is folded in.
TEST(ModbusCRCTest, KnownVectors)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        uint16_t crc;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x49, 0x00, 0x01}, 0xDC55},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xCDC5},
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x4B37}, // the CRC-16/MODBUS check value
        {{}, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModbusCRC(c.bytes.data(), int(c.bytes.size())), c.crc);
}

// The CRC 0xDC55 of these six bytes (the first vector above) is appended low byte first, as 55 DC.
// FrameToHex shows the same frame in that byte order.
TEST(ModbusCRCTest, ReadRequestSendsLowByteFirst)
{
    uint8_t frame[8];
    MakeReadRequest(frame, 0x01, 0x00, 0x49, 0x00, 0x01);
    EXPECT_EQ(Bytes(frame, 8),
              (std::vector<uint8_t>{0x01, 0x03, 0x00, 0x49, 0x00, 0x01, 0x55, 0xDC}));
    EXPECT_EQ(FrameToHex(frame, 8), QStringLiteral("01 03 00 49 00 01 55 DC"));
}

// Flipping the lowest bit of any byte, CRC bytes included, must fail the check. Lengths 0 and 1
// leave no room for a CRC and are refused.
TEST(ModbusCRCTest, CheckAcceptsOnlyTheRightCRC)
{
    uint8_t frame[8];
    MakeWriteRequest(frame, 0x0C, 0x80, 0x7F, 0x0C, 0xF3);
    EXPECT_TRUE(CheckModbusCRC(frame, 8));
    for (int i = 0; i < 8; ++i) {
        uint8_t damaged[8];
        std::copy(frame, frame + 8, damaged);
        damaged[i] ^= 0x01;
        EXPECT_FALSE(CheckModbusCRC(damaged, 8)) << "byte " << i;
    }
    EXPECT_FALSE(CheckModbusCRC(frame, 1));
    EXPECT_FALSE(CheckModbusCRC(frame, 0));
    // Two bytes are an empty frame with the CRC of nothing.
    const uint8_t empty[2] = {0xFF, 0xFF};
    // FF FF is 0xFFFF stored low byte first, which is the CRC of zero data bytes.
    EXPECT_TRUE(CheckModbusCRC(empty, 2));
}

// The layouts compared here are as follows. A write request is address, 0x06 and four bytes. A
// report-id request is address, 0x11 and the CRC, four bytes in all. An old request is
// kOldFrameStart (0x28 here), address, command byte, channel and two zero bytes. The 8-byte write
// and old frames carry a valid CRC in bytes 6 and 7.
TEST(FrameBuildersTest, Layouts)
{
    uint8_t write[8], id[4], old[8];
    MakeWriteRequest(write, 0x05, 0x80, 0x7F, 0x0C, 0xF3);
    MakeReportIdRequest(id, 0x11);
    MakeOldRequest(old, kOldFrameStart, 0x07, kOldCmdReadChannel, 3);
    EXPECT_EQ(Bytes(write, 6), (std::vector<uint8_t>{0x05, 0x06, 0x80, 0x7F, 0x0C, 0xF3}));
    EXPECT_EQ(Bytes(id, 4), (std::vector<uint8_t>{0x11, 0x11, 0xCD, 0xEC}));
    EXPECT_EQ(Bytes(old, 6), (std::vector<uint8_t>{0x28, 0x07, 0x55, 0x03, 0x00, 0x00}));
    EXPECT_TRUE(CheckModbusCRC(write, 8));
    EXPECT_TRUE(CheckModbusCRC(old, 8));
}

// Each byte becomes two upper-case hex digits, with one blank between bytes and none at the end.
// Zero bytes give a null QString.
TEST(FrameToHexTest, UpperCaseSeparatedByOneBlank)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x0F, 0xF0};
    EXPECT_EQ(FrameToHex(bytes, 4), QStringLiteral("00 AB 0F F0"));
    EXPECT_EQ(FrameToHex(bytes, 1), QStringLiteral("00"));
    EXPECT_EQ(FrameToHex(bytes, 0), QString());
}

// Register reads answer 5 + 2 × registers bytes: address, function and byte count, two bytes per
// register, then the CRC. For example, 14 gives 33 and 36 gives 77. Operation 1 has a fixed 39
// bytes and operations 11, 16, 17 and 18 a fixed 8, whatever the register count. Operation 5
// accepts only 1 to 20 registers, so 21 and -1 give 0. Operations 0, 12, 13, 15 and 19 have no
// answer length.
TEST(AnswerLengthTest, Table)
{
    const struct
    {
        int operation, registers, length;
    } cases[] = {
        {1, 0, 39},  {2, 1, 7},  {3, 14, 33}, {4, 24, 53}, {5, 12, 29}, {5, 1, 7},
        {5, 20, 45}, {5, 21, 0}, {5, -1, 0},  {6, 6, 17},  {7, 22, 49}, {8, 4, 13},
        {9, 36, 77}, {10, 2, 9}, {11, 0, 8},  {14, 6, 17}, {16, 0, 8},  {17, 0, 8},
        {18, 0, 8},  {0, 0, 0},  {12, 6, 0},  {13, 6, 0},  {15, 6, 0},  {19, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerLengthOf(c.operation, c.registers), c.length)
            << "operation " << c.operation << " registers " << c.registers;
}

// Which buffer a choice points at, so that a table can name it.
enum class Buf
{
    None,
    OldRequest,
    OldAnswer,
    ModbusRequest,
    F16Request,
    F16Answer,
    Answer,
    Readings
};

// Only addresses are compared, so the buffer's content does not matter. The fallback is a kind
// that no table row expects for a request, so a stray pointer makes the check fail.
Buf RequestKind(FrameBuffers& fb)
{
    if (fb.request == nullptr)
        return Buf::None;
    if (fb.request == fb.oldRequest.data())
        return Buf::OldRequest;
    if (fb.request == fb.modbusRequest.data())
        return Buf::ModbusRequest;
    if (fb.request == fb.function16Request.data())
        return Buf::F16Request;
    return Buf::Answer; // never expected: a request in an answer buffer
}

// The last match is against the buffer that answerBuffer keeps for the selected length, so a
// buffer belonging to another length is not taken as a plain answer.
Buf AnswerKind(FrameBuffers& fb)
{
    if (fb.answer == nullptr)
        return Buf::None;
    if (fb.answer == fb.oldAnswer.data())
        return Buf::OldAnswer;
    if (fb.answer == fb.function16Answer.data())
        return Buf::F16Answer;
    if (fb.answer == fb.readingsAnswer())
        return Buf::Readings;
    if (fb.answer == fb.answerBuffer(fb.answerLength))
        return Buf::Answer;    // the buffer kept for exactly this length
    return Buf::ModbusRequest; // never expected
}

// One row: the inputs to SelectFrames and how Prepare fills the buffers, followed by the expected
// choice and lengths.
struct SelectCase
{
    uint8_t model;
    int operation;
    uint8_t function;     // function byte of the Modbus request (0x10: a function-16 request)
    uint8_t countOrBytes; // register count (function 3) or function-16 byte count
    Buf request;
    int requestLength;
    Buf answer;
    int answerLength;
};

// gtest uses this overload to print the parameter in failure messages instead of raw struct bytes.
void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << "model " << int(c.model) << " operation " << c.operation << " function "
        << int(c.function) << " count " << int(c.countOrBytes);
}

// This builds names such as m161_op3_f3_n14. gtest refuses duplicate names, so every row must
// differ in at least one of these four fields.
std::string CaseName(const ::testing::TestParamInfo<SelectCase>& info)
{
    const SelectCase& c = info.param;
    return "m" + std::to_string(c.model) + "_op" + std::to_string(c.operation) + "_f" +
           std::to_string(c.function) + "_n" + std::to_string(c.countOrBytes);
}

// All three request buffers are filled the way an exchange would fill them, so the choice is made
// among them. The old request is always built for address 9, channel 2.
void Prepare(FrameBuffers& fb, const SelectCase& c)
{
    MakeOldRequest(fb.oldRequest.data(), kOldFrameStart, 9, kOldCmdReadChannel, 2);
    switch (c.function) {
    case kFunctionReadRegisters:
        // The count goes into the low byte of the register count; for operation 5 the expected
        // answer length follows from it, e.g. 12 registers give 29 bytes.
        MakeReadRequest(fb.modbusRequest.data(), 9, 0x02, 0x00, 0, c.countOrBytes);
        break;
    case kFunctionWriteRegister:
        MakeWriteRequest(fb.modbusRequest.data(), 9, 0x80, 0x7F, 9, 0xF6);
        break;
    case kFunctionReportId:
        MakeReportIdRequest(fb.modbusRequest.data(), 9);
        break;
    default:
        // Only the function byte is written, so a request with function 0x10 or 0 can be checked
        // without building a full frame.
        fb.modbusRequest[1] = c.function;
        break;
    }
    fb.function16Request[0] = 9;
    fb.function16Request[1] = kFunctionWriteRegisters;
    // Byte 6 is the byte-count field of a function-16 request. It is set for every row, so model 1
    // rows feed countOrBytes to both requests.
    fb.function16Request[6] = c.countOrBytes;
}

class SelectFramesTest : public ::testing::TestWithParam<SelectCase>
{
};

TEST_P(SelectFramesTest, ChoosesRequestAndAnswer)
{
    const SelectCase& c = GetParam();
    // Each row gets fresh buffers, so no earlier selection can carry over.
    FrameBuffers fb;
    Prepare(fb, c);
    fb.SelectFrames(c.model, c.operation);
    EXPECT_EQ(RequestKind(fb), c.request);
    EXPECT_EQ(fb.requestLength, c.requestLength);
    EXPECT_EQ(AnswerKind(fb), c.answer);
    EXPECT_EQ(fb.answerLength, c.answerLength);
}

// Short aliases keep each table row on one line.
constexpr uint8_t F3 = kFunctionReadRegisters, F6 = kFunctionWriteRegister,
                  F16 = kFunctionWriteRegisters, F17 = kFunctionReportId;

// In this table, read and write requests are 8 bytes and report-id requests are 4. The old frame
// always has a 22-byte answer. A function-16 request is 9 + byte count long, e.g. 4 gives 13 and
// 240 gives 249, with an 8-byte answer; a byte count of 241 is refused. Operation 5 answers go to
// the readings buffer.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectFramesTest,
    ::testing::Values(
        // The old-frame model: always the old frame, whatever the operation or function.
        SelectCase{160, 2, F3, 1, Buf::OldRequest, 8, Buf::OldAnswer, 22},
        SelectCase{160, 5, F17, 0, Buf::OldRequest, 8, Buf::OldAnswer, 22},
        SelectCase{160, 11, F6, 0, Buf::OldRequest, 8, Buf::OldAnswer, 22},
        SelectCase{160, 99, 0, 0, Buf::OldRequest, 8, Buf::OldAnswer, 22},
        // Modbus models choose by the function byte; function 3 by the operation.
        SelectCase{0, 2, F3, 1, Buf::ModbusRequest, 8, Buf::Answer, 7},
        SelectCase{161, 3, F3, 14, Buf::ModbusRequest, 8, Buf::Answer, 33},
        SelectCase{177, 4, F3, 24, Buf::ModbusRequest, 8, Buf::Answer, 53},
        SelectCase{163, 5, F3, 12, Buf::ModbusRequest, 8, Buf::Readings, 29},
        SelectCase{165, 5, F3, 20, Buf::ModbusRequest, 8, Buf::Readings, 45},
        SelectCase{165, 5, F3, 2, Buf::ModbusRequest, 8, Buf::Readings, 9},
        SelectCase{165, 5, F3, 21, Buf::ModbusRequest, 8, Buf::None, 0},
        SelectCase{225, 6, F3, 6, Buf::ModbusRequest, 8, Buf::Answer, 17},
        SelectCase{228, 7, F3, 22, Buf::ModbusRequest, 8, Buf::Answer, 49},
        SelectCase{241, 8, F3, 4, Buf::ModbusRequest, 8, Buf::Answer, 13},
        SelectCase{209, 9, F3, 36, Buf::ModbusRequest, 8, Buf::Answer, 77},
        SelectCase{209, 10, F3, 2, Buf::ModbusRequest, 8, Buf::Answer, 9},
        SelectCase{226, 14, F3, 6, Buf::ModbusRequest, 8, Buf::Answer, 17},
        SelectCase{229, 12, F3, 6, Buf::ModbusRequest, 8, Buf::None, 0},
        SelectCase{229, 11, F6, 0, Buf::ModbusRequest, 8, Buf::Answer, 8},
        SelectCase{161, 2, F6, 0, Buf::ModbusRequest, 8, Buf::Answer, 8},
        SelectCase{0, 1, F17, 0, Buf::ModbusRequest, 4, Buf::Answer, 39},
        SelectCase{209, 7, F17, 0, Buf::ModbusRequest, 4, Buf::Answer, 39},
        SelectCase{161, 17, F16, 4, Buf::None, 0, Buf::None, 0},
        // Model 1 chooses by operation.
        SelectCase{1, 1, F3, 1, Buf::ModbusRequest, 4, Buf::Answer, 39},
        SelectCase{1, 2, F3, 1, Buf::ModbusRequest, 8, Buf::Answer, 7},
        SelectCase{1, 16, F6, 0, Buf::ModbusRequest, 8, Buf::Answer, 8},
        SelectCase{1, 17, F3, 4, Buf::F16Request, 13, Buf::F16Answer, 8},
        SelectCase{1, 18, F3, 240, Buf::F16Request, 249, Buf::F16Answer, 8},
        SelectCase{1, 18, F3, 241, Buf::None, 0, Buf::None, 0},
        SelectCase{1, 5, F3, 12, Buf::None, 0, Buf::None, 0},
        // Any other data-collection device: nothing (codes of no model: below).
        SelectCase{2, 2, F3, 1, Buf::None, 0, Buf::None, 0}),
    CaseName);

TEST(SelectFramesTest, ACodeOfNoModelChoosesNothing)
{
    // The guard makes sure the loop is not silently empty if the support list yields nothing.
    const std::vector<int> codes = zuktest::CodesOfNoModel();
    ASSERT_FALSE(codes.empty());
    for (int model : codes) {
        // The row is copied by value, so its model can be overwritten for each code.
        for (SelectCase c : {SelectCase{0, 2, F3, 1, Buf::None, 0, Buf::None, 0},
                             SelectCase{0, 1, F17, 0, Buf::None, 0, Buf::None, 0}}) {
            // Every code is tried with both a state read and a report-id request, and neither may
            // pick a buffer.
            c.model = uint8_t(model);
            SCOPED_TRACE(testing::PrintToString(c));
            FrameBuffers fb;
            Prepare(fb, c);
            fb.SelectFrames(c.model, c.operation);
            EXPECT_EQ(RequestKind(fb), Buf::None);
            EXPECT_EQ(fb.requestLength, 0);
            EXPECT_EQ(AnswerKind(fb), Buf::None);
            EXPECT_EQ(fb.answerLength, 0);
        }
    }
}

TEST(SelectFramesTest, EveryModbusModelReadsTheStateRegister)
{
    // The models of the table that speak Modbus, and a device not identified yet.
    std::vector<int> models = zuktest::CodesOfModbusModels();
    ASSERT_FALSE(models.empty());
    // Model 0 stands for a device whose model has not been read yet; it must still be able to read
    // the state register.
    models.push_back(0);
    for (int model : models) {
        FrameBuffers fb;
        MakeReadRequest(fb.modbusRequest.data(), 3, 0x00, 0x49, 0, 1);
        fb.SelectFrames(uint8_t(model), OpState);
        EXPECT_EQ(fb.request, fb.modbusRequest.data()) << model;
        EXPECT_EQ(fb.requestLength, 8) << model;
        // A one-register read answers 5 + 2 × 1 = 7 bytes, in the buffer kept for that length.
        EXPECT_EQ(fb.answer, fb.answerBuffer(7)) << model;
        EXPECT_EQ(fb.answerLength, 7) << model;
    }
}

TEST(SelectFramesTest, OldFrameDeviceGetsOldBufferWithFreshCRC)
{
    FrameBuffers fb;
    MakeOldRequest(fb.oldRequest.data(), kOldFrameStart, 4, kOldCmdReadChannel, 1);
    // The channel changes without a new CRC, and a Modbus request is built meanwhile.
    fb.oldRequest[3] = 7;
    MakeReadRequest(fb.modbusRequest.data(), 4, 0x00, 0x49, 0, 1);
    fb.SelectFrames(kModelOldFrame, OpReadingsA);

    ASSERT_EQ(fb.request, fb.oldRequest.data());
    ASSERT_EQ(fb.requestLength, 8);
    EXPECT_EQ(Bytes(fb.request, 6), (std::vector<uint8_t>{0x28, 4, 0x55, 7, 0, 0}));
    EXPECT_TRUE(CheckModbusCRC(fb.request, 8));
    uint8_t expected[8];
    MakeOldRequest(expected, kOldFrameStart, 4, kOldCmdReadChannel, 7);
    EXPECT_EQ(Bytes(fb.request, 8), Bytes(expected, 8));
    EXPECT_EQ(fb.answer, fb.oldAnswer.data());
    EXPECT_EQ(fb.answerLength, 22);
}

TEST(SelectFramesTest, EachSelectionStartsFromNothing)
{
    FrameBuffers fb;
    MakeReadRequest(fb.modbusRequest.data(), 4, 0x00, 0x49, 0, 1);
    fb.SelectFrames(161, OpState);
    ASSERT_NE(fb.request, nullptr);
    fb.SelectFrames(161, 12); // no entry: the request stays chosen, the answer does not
    EXPECT_EQ(fb.request, fb.modbusRequest.data());
    EXPECT_EQ(fb.answer, nullptr);
    EXPECT_EQ(fb.answerLength, 0);
    // Model 7 lies in the data-collection range 1 to 16 and is not model 1, so nothing is chosen.
    // The request from the earlier call is cleared, not kept.
    fb.SelectFrames(7, OpState);
    EXPECT_EQ(fb.request, nullptr);
    EXPECT_EQ(fb.requestLength, 0);
}

TEST(SelectFramesTest, AnswerBuffersAreDistinctAndSizedForTheirLength)
{
    FrameBuffers fb;
    std::vector<uint8_t*> seen;
    // These are the non-zero lengths that AnswerLengthOf produces outside operation 5, plus 7 and
    // 9.
    for (int length : {7, 8, 9, 13, 17, 33, 39, 49, 53, 77}) {
        uint8_t* p = fb.answerBuffer(length);
        ASSERT_NE(p, nullptr) << length;
        for (uint8_t* q : seen)
            EXPECT_NE(p, q);
        seen.push_back(p);
        std::fill(p, p + length, 0xEE); // would trip a sanitizer if the buffer were short
    }
    // Lengths 22 and 29 have no buffer here: in the table above, the 22-byte answer is the
    // old-frame buffer and the 29-byte answer is the readings buffer.
    EXPECT_EQ(fb.answerBuffer(22), nullptr);
    EXPECT_EQ(fb.answerBuffer(29), nullptr);
    EXPECT_EQ(fb.answerBuffer(0), nullptr);
}

} // namespace
