#include "link/support/FakeControllers.h"

#include "link/engine/Frames.h"

#include <cmath>

namespace zuktest {

void FakeController::set(int reg, const std::vector<uint16_t>& values)
{
    for (size_t k = 0; k < values.size(); ++k)
        registers[reg + int(k)] = values[k];
}

void FakeController::setOhms(int reg, const std::vector<double>& ohms)
{
    for (size_t k = 0; k < ohms.size(); ++k) {
        const auto v = static_cast<uint32_t>(std::llround(ohms[k] * 1000.0)) & 0xFFFFFF;
        registers[reg + 2 * int(k)] = static_cast<uint16_t>(v >> 16);
        registers[reg + 2 * int(k) + 1] = static_cast<uint16_t>(v & 0xFFFF);
    }
}

void FakeController::setMillivolts(int reg, const std::vector<double>& millivolts)
{
    for (size_t k = 0; k < millivolts.size(); ++k) {
        const auto v =
            static_cast<uint32_t>(static_cast<int32_t>(std::llround(millivolts[k] * 1000.0)));
        registers[reg + 2 * int(k)] = static_cast<uint16_t>(v >> 16);
        registers[reg + 2 * int(k) + 1] = static_cast<uint16_t>(v & 0xFFFF);
    }
}

FakeController& FakeBus::add(uint8_t address)
{
    FakeController& c = controllers_[address];
    c = FakeController{};
    c.address = address;
    return c;
}

FakeController& FakeBus::at(uint8_t address)
{
    return controllers_.at(address);
}

std::optional<QByteArray> FakeBus::Answer(const QByteArray& request)
{
    const auto byte = [&](int k) { return static_cast<uint8_t>(request[k]); };
    if (request.size() < 4)
        return std::nullopt;

    // The old frame: start byte, address, command.
    if (request.size() == 8 && byte(0) == zuk::kOldFrameStart) {
        auto it = controllers_.find(byte(1));
        if (it != controllers_.end() && it->second.oldFrame) {
            const FakeController& c = it->second;
            if (byte(2) == zuk::kOldCmdReadTable)
                return OldAnswer(c.address, byte(2), c.oldTable, c.oldTableStatus);
            if (byte(2) == zuk::kOldCmdReadChannel && c.oldChannels.count(byte(3))) {
                const auto status = c.oldChannelStatus.count(byte(3))
                                        ? c.oldChannelStatus.at(byte(3))
                                        : uint8_t(0x10);
                return OldAnswer(c.address, byte(2), c.oldChannels.at(byte(3)), status);
            }
            return std::nullopt;
        }
    }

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
        if (c.silentRegisters.count(reg))
            return std::nullopt;
        std::vector<uint16_t> values;
        for (int k = 0; k < RequestCount(request); ++k) {
            auto r = c.registers.find(reg + k);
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

QString Describe(const QByteArray& request)
{
    const auto byte = [&](int k) { return static_cast<uint8_t>(request[k]); };
    const auto hex = [](int v, int width) {
        return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
    };
    if (request.size() == 8 && byte(0) == zuk::kOldFrameStart)
        return byte(2) == zuk::kOldCmdReadChannel ? QStringLiteral("old:55/%1").arg(byte(3))
                                                  : QStringLiteral("old:") + hex(byte(2), 2);
    if (request.size() == 8 && byte(0) == zuk::kOldAddressFrameStart)
        return QStringLiteral("old:FC=%1").arg(byte(3));
    switch (byte(1)) {
    case zuk::kFunctionReportId:
        return QStringLiteral("17");
    case zuk::kFunctionReadRegisters:
        return QStringLiteral("3:%1/%2")
            .arg(hex(RequestRegister(request), 4))
            .arg(RequestCount(request));
    case zuk::kFunctionWriteRegister:
        return QStringLiteral("6:%1=%2").arg(hex(RequestRegister(request), 4),
                                             hex(RequestCount(request), 4));
    default:
        return QStringLiteral("?");
    }
}

QStringList DescribeAll(const QList<QByteArray>& written)
{
    QStringList out;
    for (const QByteArray& r : written)
        out << Describe(r);
    return out;
}

ProtocolsTest::ProtocolsTest()
{
    ctx.view = &view;
    ctx.settings.requestCount = 1;
    ctx.settings.waitTimeout = 30;
    ex.SetTransport(&line);
    line.setResponder([this](const QByteArray& r) { return bus.Answer(r); });
}

int ProtocolsTest::AddDevice(uint8_t address, uint8_t model, int baseNumber)
{
    ctx.devices.add(address, baseNumber);
    const int i = ctx.devices.count - 1;
    Device(i).model = model;
    return i;
}

} // namespace zuktest
