// Our frames against libmodbus, a Modbus RTU implementation written elsewhere, over a
// pseudo-terminal pair: libmodbus as master checks the answers we build, libmodbus as
// slave answers the requests we build.
#include "link/engine/Frames.h"
#include "peers/PseudoTerminal.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace zuk;
using peers::PseudoTerminal;

namespace {

// How long the far end may take: only a ceiling, far above what a loaded machine needs.
constexpr int kWaitMs = testing_support::kPatientWaitMs;

// Deleter for a libmodbus context that closes the line before freeing the context, since the free
// releases the context that close still needs.
struct ModbusCloser
{
    void operator()(modbus_t* ctx) const
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
using ModbusPtr = std::unique_ptr<modbus_t, ModbusCloser>;

// Deleter that lets a libmodbus register mapping be held in a unique_ptr.
struct MappingFree
{
    void operator()(modbus_mapping_t* m) const { modbus_mapping_free(m); }
};

// An RTU context on the far end of the pair, connected, with patient time-outs.
ModbusPtr Connect(const PseudoTerminal& pty, int slave)
{
    // Opens the pty's slave side at 9600 baud, no parity, 8 data bits, 1 stop bit; on any failure
    // the pointer's deleter releases what was created and nullptr is returned.
    ModbusPtr ctx(modbus_new_rtu(pty.slaveName().c_str(), 9600, 'N', 8, 1));
    if (!ctx)
        return nullptr;
    modbus_set_slave(ctx.get(), slave);
    // Time-outs take whole seconds plus microseconds, so the integer division drops any part of
    // kWaitMs below a second.
    modbus_set_response_timeout(ctx.get(), kWaitMs / 1000, 0);
    modbus_set_indication_timeout(ctx.get(), kWaitMs / 1000, 0);
    if (modbus_connect(ctx.get()) != 0)
        return nullptr;
    return ctx;
}

// Copies n bytes into a vector so whole frames compare with == and print in gtest messages.
std::vector<uint8_t> Bytes(const uint8_t* p, int n)
{
    return std::vector<uint8_t>(p, p + n);
}

uint16_t RegisterValue(int k)
{
    // k=2 gives 0x1000 + 0x0202 = 0x1202, so a byte swap or an off-by-one register shows up as a
    // wrong value.
    return uint16_t(0x1000 + k * 0x0101); // distinct high and low bytes per register
}

// ---- libmodbus as master: our answers must satisfy it.

struct ReadCase
{
    uint8_t address;
    int reg;
    int count;
    // Operation code handed to FrameBuffers::SelectFrames along with the model code.
    int operation;
};

// gtest prints a failing parameter through this overload.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << "address " << int(c.address) << " register " << c.reg << " count " << c.count;
}

// For example, {7, 0x004A, 14} becomes "a7_r74_n14", since the register is printed in decimal.
std::string ReadCaseName(const ::testing::TestParamInfo<ReadCase>& info)
{
    return "a" + std::to_string(info.param.address) + "_r" + std::to_string(info.param.reg) + "_n" +
           std::to_string(info.param.count);
}

class MasterReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(MasterReadTest, RequestMatchesOursAndOurAnswerIsAccepted)
{
    const ReadCase c = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    ModbusPtr ctx = Connect(pty, c.address);
    ASSERT_TRUE(ctx) << modbus_strerror(errno);

    std::vector<uint16_t> registers(c.count, 0);
    int rc = 0;
    // The master thread sends the request and blocks on the reply, while this thread plays the
    // slave; rc and registers must be read only after join.
    std::jthread master(
        [&] { rc = modbus_read_registers(ctx.get(), c.reg, c.count, registers.data()); });

    // The exchange side: build the same request, choose the buffers, answer.
    FrameBuffers fb;
    // Register and count are split into high and low bytes, as the request frame carries them.
    MakeReadRequest(fb.modbusRequest.data(), c.address, uint8_t(c.reg >> 8), uint8_t(c.reg),
                    uint8_t(c.count >> 8), uint8_t(c.count));
    fb.SelectFrames(161, c.operation);
    // A read request is 8 bytes: address, function, two register bytes, two count bytes, two CRC
    // bytes.
    const std::vector<uint8_t> received = pty.readExactly(8, kWaitMs);
    const bool sameRequest = received == Bytes(fb.request, fb.requestLength);
    // On a mismatch no answer is sent, so the master times out and rc reports the failure
    // alongside the hex dump below.
    if (sameRequest && fb.answer != nullptr) {
        uint8_t* a = fb.answer;
        a[0] = c.address;
        a[1] = kFunctionReadRegisters;
        // Answer layout is address, function, byte count, 2*count data bytes, CRC; for 14
        // registers that is 3 + 28 + 2 = 33 bytes, the length asserted below.
        a[2] = uint8_t(2 * c.count);
        for (int k = 0; k < c.count; ++k) {
            a[3 + 2 * k] = uint8_t(RegisterValue(k) >> 8);
            a[4 + 2 * k] = uint8_t(RegisterValue(k));
        }
        // The CRC covers every byte before its own two trailing bytes.
        AppendModbusCRC(a, fb.answerLength - 2);
        pty.write(a, fb.answerLength);
    }
    master.join();

    EXPECT_TRUE(sameRequest) << "libmodbus sent "
                             << FrameToHex(received.data(), int(received.size())).toStdString();
    ASSERT_EQ(fb.answerLength, 2 * c.count + 5);
    ASSERT_EQ(rc, c.count) << modbus_strerror(errno);
    for (int k = 0; k < c.count; ++k)
        EXPECT_EQ(registers[k], RegisterValue(k)) << "register " << k;
}

// Addresses span 1 to 247, the highest Modbus slave address, and counts span 1 to 22, each paired
// with the operation whose buffers must fit that answer.
INSTANTIATE_TEST_SUITE_P(Table, MasterReadTest,
                         ::testing::Values(ReadCase{1, 0x0049, 1, OpState},
                                           ReadCase{200, 0x8000, 1, OpState},
                                           ReadCase{7, 0x004A, 14, OpTable14},
                                           ReadCase{17, 0x0305, 12, OpReadingsA},
                                           ReadCase{5, 0x8400 + 22, 22, OpResistances22},
                                           ReadCase{247, 0x005A, 2, OpColdJunction}),
                         ReadCaseName);

TEST(ModbusMasterTest, WriteRegisterEchoIsAccepted)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    ModbusPtr ctx = Connect(pty, 12);
    ASSERT_TRUE(ctx);

    const uint8_t newAddress = 0x21;
    int rc = 0;
    std::jthread master([&] {
        // High byte is the new address and low byte its complement: 0x21 gives 0x21DE.
        rc = modbus_write_register(ctx.get(), 0x807F, (newAddress << 8) | uint8_t(~newAddress));
    });
    uint8_t request[8];
    MakeWriteRequest(request, 12, 0x80, 0x7F, newAddress, uint8_t(~newAddress));
    const std::vector<uint8_t> received = pty.readExactly(8, kWaitMs);
    if (received == Bytes(request, 8))
        pty.write(request, 8); // the answer of function 6 is the echo
    master.join();

    EXPECT_EQ(received, Bytes(request, 8));
    EXPECT_EQ(rc, 1) << modbus_strerror(errno);
}

TEST(ModbusMasterTest, ReportIdAnswerOf39BytesIsAccepted)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    ModbusPtr ctx = Connect(pty, 3);
    ASSERT_TRUE(ctx);

    // 64 bytes is more than the 34 data bytes the answer carries, so libmodbus has room to store
    // them all.
    uint8_t id[64] = {};
    int rc = 0;
    std::jthread master([&] { rc = modbus_report_slave_id(ctx.get(), sizeof id, id); });

    FrameBuffers fb;
    MakeReportIdRequest(fb.modbusRequest.data(), 3);
    fb.SelectFrames(0, OpIdentify);
    // A report-ID request is 4 bytes: address, function and CRC.
    const std::vector<uint8_t> received = pty.readExactly(4, kWaitMs);
    const bool sameRequest = received == Bytes(fb.request, fb.requestLength);
    if (sameRequest) {
        uint8_t* a = fb.answer;
        a[0] = 3;
        a[1] = kFunctionReportId;
        // Byte count is the answer minus address, function, count and CRC bytes: 39 - 5 = 34,
        // which is also what modbus_report_slave_id returns below.
        a[2] = uint8_t(fb.answerLength - 5);
        a[3] = 0x81; // model byte
        a[4] = 0xFF; // run indicator
        for (int k = 5; k < fb.answerLength - 2; ++k)
            a[k] = uint8_t('A' + k);
        AppendModbusCRC(a, fb.answerLength - 2);
        pty.write(a, fb.answerLength);
    }
    master.join();

    EXPECT_TRUE(sameRequest);
    EXPECT_EQ(fb.requestLength, 4);
    EXPECT_EQ(fb.answerLength, 39);
    EXPECT_EQ(rc, 34) << modbus_strerror(errno);
    EXPECT_EQ(id[0], 0x81);
    EXPECT_EQ(id[1], 0xFF);
}

TEST(ModbusMasterTest, AnswerWithDamagedCRCIsRejected)
{
    // Shows that the peer really checks the CRC we append.
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    ModbusPtr ctx = Connect(pty, 1);
    ASSERT_TRUE(ctx);

    uint16_t value = 0;
    int rc = 0;
    std::jthread master([&] { rc = modbus_read_registers(ctx.get(), 0x0049, 1, &value); });
    const std::vector<uint8_t> received = pty.readExactly(8, kWaitMs);
    // A valid read answer for address 1 with one register 0x8021; flipping one bit of the second
    // CRC byte leaves the frame intact but the CRC wrong.
    uint8_t answer[7] = {1, kFunctionReadRegisters, 2, 0x80, 0x21};
    AppendModbusCRC(answer, 5);
    answer[6] ^= 0x40;
    // The broken answer is sent only once the whole request has arrived, so the master is already
    // waiting for it.
    if (received.size() == 8)
        pty.write(answer, 7);
    master.join();

    EXPECT_EQ(received.size(), 8u);
    EXPECT_EQ(rc, -1);
}

// ---- libmodbus as slave: its answers must pass our checks.

TEST(ModbusSlaveTest, AnswersToOurRequestsPassOurChecks)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    constexpr int kSlave = 9;
    ModbusPtr ctx = Connect(pty, kSlave);
    ASSERT_TRUE(ctx);
    // 0x8500 holding registers, so the highest read (22 registers from 0x8400) and the write to
    // 0x807F fit.
    std::unique_ptr<modbus_mapping_t, MappingFree> map(modbus_mapping_new(0, 0, 0x8500, 0));
    ASSERT_TRUE(map);
    // Each value depends only on the low byte of its address: register 0x0103 holds
    // RegisterValue(3) = 0x1303.
    for (int k = 0; k < 0x8500; ++k)
        map->tab_registers[k] = RegisterValue(k & 0xFF);

    struct Request
    {
        uint8_t function;
        int reg;
        int count; // register count, or the value to write
        int operation;
    };
    const Request requests[] = {
        {kFunctionReadRegisters, 0x0049, 1, OpState},
        {kFunctionReadRegisters, 0x004A, 14, OpTable14},
        {kFunctionReadRegisters, 0x0103, 12, OpReadingsA},
        {kFunctionReadRegisters, 0x8400, 22, OpResistances22},
        {kFunctionReadRegisters, 0x8400, 4, OpResistances4},
        {kFunctionWriteRegister, 0x807F, 0x0CF3, OpWriteAddress},
        {kFunctionReportId, 0, 0, OpIdentify},
    };
    constexpr int kRequests = int(std::size(requests));

    int served = 0;
    // The slave serves requests until every table entry has been replied to; a zero-length receive
    // is skipped without being counted.
    std::jthread slave([&] {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (served < kRequests) {
            const int n = modbus_receive(ctx.get(), query);
            if (n < 0)
                break; // time-out or a broken line: end
            if (n > 0 && modbus_reply(ctx.get(), query, n, map.get()) > 0)
                ++served;
        }
    });

    for (const Request& r : requests) {
        SCOPED_TRACE(testing::Message() << "function " << int(r.function) << " register " << r.reg);
        FrameBuffers fb;
        switch (r.function) {
        case kFunctionReadRegisters:
            // The count's high byte is 0, since every read count in the table is below 256.
            MakeReadRequest(fb.modbusRequest.data(), kSlave, uint8_t(r.reg >> 8), uint8_t(r.reg), 0,
                            uint8_t(r.count));
            break;
        case kFunctionWriteRegister:
            MakeWriteRequest(fb.modbusRequest.data(), kSlave, uint8_t(r.reg >> 8), uint8_t(r.reg),
                             uint8_t(r.count >> 8), uint8_t(r.count));
            break;
        default:
            MakeReportIdRequest(fb.modbusRequest.data(), kSlave);
            break;
        }
        // 228 is the model code passed with each request's operation; the same call is made before
        // sending for every request.
        fb.SelectFrames(228, r.operation);
        ASSERT_NE(fb.request, nullptr);
        ASSERT_TRUE(pty.write(fb.request, fb.requestLength));

        // The report-ID answer has no fixed length here, so the frame is read as it comes and then
        // checked against its own byte count.
        if (r.function == kFunctionReportId) {
            // libmodbus names itself in a shorter answer than a controller's 39 bytes.
            const std::vector<uint8_t> a = pty.readFrame(kWaitMs);
            ASSERT_GE(a.size(), 7u);
            EXPECT_TRUE(CheckModbusCRC(a.data(), int(a.size())));
            EXPECT_EQ(a[0], kSlave);
            EXPECT_EQ(a[1], kFunctionReportId);
            // Byte count equals the frame length minus address, function, count and two CRC bytes.
            EXPECT_EQ(a[2], a.size() - 5);
            EXPECT_EQ(a[4], 0xFF); // run indicator
            continue;
        }

        // Other answers must arrive at exactly the length SelectFrames chose for the operation.
        const std::vector<uint8_t> a = pty.readExactly(fb.answerLength, kWaitMs);
        ASSERT_EQ(int(a.size()), fb.answerLength);
        // Copying into fb.answer runs the checks over the buffer the exchange would use.
        std::copy(a.begin(), a.end(), fb.answer);
        EXPECT_TRUE(CheckModbusCRC(fb.answer, fb.answerLength));
        EXPECT_EQ(fb.answer[0], kSlave);
        EXPECT_EQ(fb.answer[1], r.function);
        if (r.function == kFunctionReadRegisters) {
            EXPECT_EQ(fb.answer[2], 2 * r.count);
            for (int k = 0; k < r.count; ++k) {
                // Mirrors the fill above: register 0x004A + k holds RegisterValue((0x4A + k) &
                // 0xFF).
                const uint16_t expected = RegisterValue((r.reg + k) & 0xFF);
                EXPECT_EQ(fb.answer[3 + 2 * k], expected >> 8) << k;
                EXPECT_EQ(fb.answer[4 + 2 * k], expected & 0xFF) << k;
            }
        } else {
            // Function 6 answers with the 8-byte request itself.
            EXPECT_EQ(Bytes(fb.answer, 8), Bytes(fb.request, 8)); // the echo
        }
    }
    // The slave thread ends after all replies or on a receive error, so served is stable after the
    // join.
    slave.join();

    EXPECT_EQ(served, kRequests);
    // The write went through libmodbus into the mapping, not only into the echoed answer.
    EXPECT_EQ(map->tab_registers[0x807F], 0x0CF3);
}

} // namespace
