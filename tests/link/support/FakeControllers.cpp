/*
 * Turns written request frames into short text for test assertions, and sets up a fixture whose
 * scripted line is answered by a fake bus. Describe first checks for an 8-byte frame with one of
 * the two old start bytes, then reads any other frame's function from byte 1. The fixture's
 * constructor hands each frame the exchange writes to bus.Answer.
 */
#include "link/support/FakeControllers.h"

#include "link/engine/Frames.h"

namespace zuktest {

QString Describe(const QByteArray& request)
{
    // The byte is read as unsigned so that comparisons with start bytes above 0x7F hold even where
    // char is signed.
    const auto byte = [&](int k) { return static_cast<uint8_t>(request[k]); };
    const auto hex = [](int v, int width) {
        return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
    };
    // A channel read shows its channel in decimal ("old:55/3"); any other old command shows the
    // command byte as two hex digits.
    if (request.size() == 8 && byte(0) == zuk::kOldFrameStart)
        return byte(2) == zuk::kOldCmdReadChannel ? QStringLiteral("old:55/%1").arg(byte(3))
                                                  : QStringLiteral("old:") + hex(byte(2), 2);
    if (request.size() == 8 && byte(0) == zuk::kOldAddressFrameStart)
        return QStringLiteral("old:FC=%1").arg(byte(3));
    switch (byte(1)) {
    case zuk::kFunctionReportId:
        return QStringLiteral("17");
    case zuk::kFunctionReadRegisters:
        // For example, a read of 14 registers from 0x004A reads "3:004A/14".
        return QStringLiteral("3:%1/%2")
            .arg(hex(RequestRegister(request), 4))
            .arg(RequestCount(request));
    case zuk::kFunctionWriteRegister:
        // Both fields are four hex digits, as in "6:807F=0CF3".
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
    // The lambda captures the fixture, so bus is used only when a frame is written, after every
    // member is built.
    line.setResponder([this](const QByteArray& r) { return bus.Answer(r); });
}

int ProtocolsTest::AddDevice(uint8_t address, uint8_t model, int baseNumber)
{
    ctx.devices.add(address, baseNumber);
    // The new device is appended, so its index is the last one.
    const int i = ctx.devices.count - 1;
    Device(i).model = model;
    return i;
}

} // namespace zuktest
