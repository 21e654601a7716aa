#pragma once
// A controller played by libmodbus, a Modbus RTU slave written elsewhere, on a serial
// device opened by name: function 3 and 6 from its register map through modbus_reply,
// function 17 answered here with a controller's 39-byte identification (libmodbus would
// name itself), its CRC still appended by libmodbus. Like a controller, it listens at its
// new bus address once it has answered the write that sets it.

#include <modbus/modbus.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zuk::test {

class ModbusRtuPeer
{
public:
    ModbusRtuPeer(const std::string& device, int slave, int registerCount);
    ~ModbusRtuPeer();
    ModbusRtuPeer(const ModbusRtuPeer&) = delete;
    ModbusRtuPeer& operator=(const ModbusRtuPeer&) = delete;

    bool isOpen() const { return ctx_ != nullptr && map_ != nullptr; }
    // Before start().
    void setRegisters(int reg, const std::vector<uint16_t>& values);
    void setSlaveId(uint8_t slaveId, uint8_t runIndicator);

    void start();
    int served() const { return served_; }

private:
    void serve(std::stop_token stop);
    void takeNewAddress(const uint8_t* pdu);

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    int slave_ = 0;
    std::optional<uint8_t> slaveId_;
    uint8_t runIndicator_ = 0xFF;
    std::atomic<int> served_{0};
    std::jthread thread_;
};

} // namespace zuk::test
