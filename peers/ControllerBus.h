#pragma once
// Temperature controllers behind a line, described by their registers rather than by canned
// frames, and the answer frames a controller sends: the peer the link program's poll cycle
// talks to in the tests, the benchmarks and the fuzz seeds.

#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace peers {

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

    // Answers identification as the model of the shared table does: its slave ID byte
    // and, for a model the state register names, that register's high byte (state 0).
    void identifyAs(uint8_t model);
    void set(int reg, const std::vector<uint16_t>& values);
    // Two registers per value: 24-bit thousandths of an ohm (Value24).
    void setOhms(int reg, const std::vector<double>& ohms);
    // Two registers per value: signed 32-bit thousandths of a millivolt (Value32).
    void setMillivolts(int reg, const std::vector<double>& millivolts);
};

// The controllers on one line by address; a request gets the answer of the one it names
// (none: silence).
class FakeBus
{
public:
    FakeController& add(uint8_t address);
    FakeController& at(uint8_t address);
    std::optional<QByteArray> Answer(const QByteArray& request);

private:
    std::map<int, FakeController> controllers_;
};

// The register pair a whole-degree reading takes: high byte whole, low byte fraction.
constexpr uint16_t Reading(int whole, int fraction = 0)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(whole) << 8) | (fraction & 0xFF));
}

// Frames a controller would send, each ending in its CRC.
QByteArray WithCrc(QByteArray frame);
QByteArray ReadAnswer(uint8_t address, const std::vector<uint16_t>& registers);
QByteArray WriteEcho(const QByteArray& request);
QByteArray SlaveIdAnswer(uint8_t address, uint8_t slaveId, uint8_t runIndicator);
QByteArray OldAnswer(uint8_t address, uint8_t command, const std::vector<uint8_t>& data,
                     uint8_t status);

// Register number and count of a function-3 request.
int RequestRegister(const QByteArray& request);
int RequestCount(const QByteArray& request);

} // namespace peers
