#pragma once
// Controllers behind a scripted line, described by their registers rather than by
// canned frames, and a fixture that wires the protocols to them.

#include "link/engine/ZukExchange.h"
#include "link/engine/ZukProtocols.h"
#include "link/support/LinkTestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zuktest {

// One controller: answers function 17 when it has a slave ID, function 3 from its
// registers (0 for any never set), function 6 with the echo of the request and, when it
// speaks the old frame, the old table and channel reads.
struct FakeController
{
    uint8_t address = 0;
    std::optional<uint8_t> slaveId; // none: silent to function 17
    uint8_t runIndicator = 0xFF;
    std::map<int, uint16_t> registers;
    std::set<int> silentRegisters; // reads starting at one of these get no answer
    bool oldFrame = false;
    std::vector<uint8_t> oldTable;
    uint8_t oldTableStatus = 0;
    std::map<int, std::vector<uint8_t>> oldChannels; // channel → data bytes
    std::map<int, uint8_t> oldChannelStatus;

    void set(int reg, const std::vector<uint16_t>& values);
    // Two registers per value: 24-bit thousandths of an ohm (Value24).
    void setOhms(int reg, const std::vector<double>& ohms);
    // Two registers per value: signed 32-bit thousandths of a millivolt (Value32).
    void setMillivolts(int reg, const std::vector<double>& millivolts);
};

class FakeBus
{
public:
    FakeController& add(uint8_t address);
    FakeController& at(uint8_t address);
    std::optional<QByteArray> Answer(const QByteArray& request);

private:
    std::map<int, FakeController> controllers_;
};

// A written request in short: "17", "3:004A/14", "6:807F=0CF3", "old:BE", "old:55/3".
QString Describe(const QByteArray& request);
QStringList DescribeAll(const QList<QByteArray>& written);

// The register pair a whole-degree reading takes: high byte whole, low byte fraction.
constexpr uint16_t Reading(int whole, int fraction = 0)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(whole) << 8) | (fraction & 0xFF));
}

class ProtocolsTest : public ::testing::Test
{
protected:
    ProtocolsTest();

    // Adds a device in poll order and returns its index.
    int AddDevice(uint8_t address, uint8_t model, int baseNumber = 1);
    zuk::ZukDevice& Device(int i) { return ctx.devices.devices[i]; }
    QStringList Requests() const { return DescribeAll(line.written); }

    zuk::LinkContext ctx;
    RecordingView view;
    ScriptedTransport line;
    zuk::ZukExchange ex{ctx};
    zuk::ZukProtocols p{ctx, ex};
    FakeBus bus;
};

} // namespace zuktest
