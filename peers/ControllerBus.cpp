/*
 * Simulates controllers on a bus. FakeBus keeps one FakeController per address, and Answer parses
 * a request frame and builds the reply from that controller's registers, identity or old-frame
 * tables. Where the code gives no reply, Answer returns nothing. The replies are built by the free
 * functions below, each of which ends with WithCrc. The setters store values in 16-bit registers,
 * with the high word first.
 */
#include "peers/ControllerBus.h"

#include "link/engine/Frames.h"
#include "utils/ControllerModels.h"

#include <cmath>

namespace peers {

void FakeController::identifyAs(uint8_t model)
{
    const utils::ControllerModel* row = utils::FindControllerModel(model);
    if (!row)
        return;
    if (row->slaveId >= 0)
        slaveId = static_cast<uint8_t>(row->slaveId);
    // The state hint goes into the high byte of register 0x0049; for example, hint 3 gives 0x0300.
    if (row->stateHint >= 0)
        set(0x0049, {static_cast<uint16_t>(row->stateHint << 8)});
}

void FakeController::set(int reg, const std::vector<uint16_t>& values)
{
    for (size_t k = 0; k < values.size(); ++k)
        registers[reg + int(k)] = values[k];
}

void FakeController::setOhms(int reg, const std::vector<double>& ohms)
{
    for (size_t k = 0; k < ohms.size(); ++k) {
        // The value is ohms times 1000, kept to 24 bits and split into a high and a low register.
        // For example, 12.345 ohms gives 12345, stored as 0x0000 and 0x3039.
        const auto v = static_cast<uint32_t>(std::llround(ohms[k] * 1000.0)) & 0xFFFFFF;
        registers[reg + 2 * int(k)] = static_cast<uint16_t>(v >> 16);
        registers[reg + 2 * int(k) + 1] = static_cast<uint16_t>(v & 0xFFFF);
    }
}

void FakeController::setMillivolts(int reg, const std::vector<double>& millivolts)
{
    for (size_t k = 0; k < millivolts.size(); ++k) {
        // The value is signed and stored as two's complement over two registers. For example, -1.5
        // mV gives -1500, stored as 0xFFFF and 0xFA24.
        const auto v =
            static_cast<uint32_t>(static_cast<int32_t>(std::llround(millivolts[k] * 1000.0)));
        registers[reg + 2 * int(k)] = static_cast<uint16_t>(v >> 16);
        registers[reg + 2 * int(k) + 1] = static_cast<uint16_t>(v & 0xFFFF);
    }
}

FakeController& FakeBus::add(uint8_t address)
{
    // A controller already at this address is replaced by a fresh one.
    FakeController& c = controllers_[address];
    c = FakeController{};
    c.address = address;
    return c;
}

FakeController& FakeBus::at(uint8_t address)
{
    // This only looks a controller up; it adds none.
    return controllers_.at(address);
}

std::optional<QByteArray> FakeBus::Answer(const QByteArray& request)
{
    const auto byte = [&](int k) { return static_cast<uint8_t>(request[k]); };
    // Requests shorter than 4 bytes get no answer.
    if (request.size() < 4)
        return std::nullopt;

    // The old frame: start byte, address, command.
    if (request.size() == 8 && byte(0) == zuk::kOldFrameStart) {
        auto it = controllers_.find(byte(1));
        // An 8-byte frame that has the old start byte, but no old-frame controller at its address,
        // goes on to be read as a Modbus frame below.
        if (it != controllers_.end() && it->second.oldFrame) {
            const FakeController& c = it->second;
            if (byte(2) == zuk::kOldCmdReadTable)
                return OldAnswer(c.address, byte(2), c.oldTable, c.oldTableStatus);
            // A channel read is answered only for channels that have data. When no status was set
            // for the channel, a default status byte is sent.
            if (byte(2) == zuk::kOldCmdReadChannel && c.oldChannels.count(byte(3))) {
                const auto status = c.oldChannelStatus.count(byte(3))
                                        ? c.oldChannelStatus.at(byte(3))
                                        : uint8_t(0x10);
                return OldAnswer(c.address, byte(2), c.oldChannels.at(byte(3)), status);
            }
            return std::nullopt;
        }
    }

    // In a Modbus frame, byte 0 is the address and byte 1 the function; the request's CRC is not
    // checked.
    auto it = controllers_.find(byte(0));
    if (it == controllers_.end())
        return std::nullopt;
    const FakeController& c = it->second;
    switch (byte(1)) {
    case zuk::kFunctionReportId:
        if (!c.slaveId)
            return std::nullopt;
        return SlaveIdAnswer(c.address, *c.slaveId, c.runIndicator);
    case zuk::kFunctionReadRegisters: {
        const int reg = RequestRegister(request);
        // Only the first register of the request is checked against the silent ones.
        if (c.silentRegisters.count(reg))
            return std::nullopt;
        std::vector<uint16_t> values;
        for (int k = 0; k < RequestCount(request); ++k) {
            auto r = c.registers.find(reg + k);
            // Registers that were never set read as 0.
            values.push_back(r != c.registers.end() ? r->second : 0);
        }
        return ReadAnswer(c.address, values);
    }
    case zuk::kFunctionWriteRegister:
        return WriteEcho(request);
    default:
        return std::nullopt;
    }
}

QByteArray WithCrc(QByteArray frame)
{
    const uint16_t crc =
        zuk::ModbusCRC(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()));
    // The CRC is appended low byte first.
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QByteArray ReadAnswer(uint8_t address, const std::vector<uint16_t>& registers)
{
    QByteArray f;
    f.append(char(address));
    f.append(char(3));
    // The byte count is twice the register count; for example, 2 registers give 4 data bytes.
    f.append(char(2 * registers.size()));
    for (uint16_t r : registers) {
        f.append(char(r >> 8));
        f.append(char(r & 0xFF));
    }
    return WithCrc(f);
}

QByteArray WriteEcho(const QByteArray& request)
{
    return request;
}

QByteArray SlaveIdAnswer(uint8_t address, uint8_t slaveId, uint8_t runIndicator)
{
    // The frame has 37 bytes before the CRC: address, function, byte count 34, slave id, run
    // indicator, then zeros.
    QByteArray f(37, '\0');
    f[0] = char(address);
    f[1] = char(0x11);
    f[2] = char(34);
    f[3] = char(slaveId);
    f[4] = char(runIndicator);
    return WithCrc(f);
}

QByteArray OldAnswer(uint8_t address, uint8_t command, const std::vector<uint8_t>& data,
                     uint8_t status)
{
    // The frame has 20 bytes: start, address, command, 16 data bytes and the status at byte 19.
    // Longer data is cut and shorter data is padded with zeros, and the CRC brings the frame to 22
    // bytes.
    QByteArray f(20, '\0');
    f[0] = char(zuk::kOldFrameStart);
    f[1] = char(address);
    f[2] = char(command);
    for (size_t k = 0; k < data.size() && k < 16; ++k)
        f[3 + int(k)] = char(data[k]);
    f[19] = char(status);
    return WithCrc(f);
}

int RequestRegister(const QByteArray& request)
{
    // The starting register, big-endian in bytes 2 and 3.
    return (uint8_t(request[2]) << 8) | uint8_t(request[3]);
}

int RequestCount(const QByteArray& request)
{
    return (uint8_t(request[4]) << 8) | uint8_t(request[5]);
}

} // namespace peers
