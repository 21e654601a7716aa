#include "link/support/ModbusRtuPeer.h"

#include <cerrno>

namespace zuk::test {

ModbusRtuPeer::ModbusRtuPeer(const std::string& device, int slave, int registerCount)
    : slave_(slave)
{
    ctx_ = modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1);
    if (!ctx_)
        return;
    modbus_set_slave(ctx_, slave);
    // Short waits for a request, so the loop sees a stop request soon.
    modbus_set_indication_timeout(ctx_, 0, 50000);
    if (modbus_connect(ctx_) != 0) {
        modbus_free(ctx_);
        ctx_ = nullptr;
        return;
    }
    map_ = modbus_mapping_new(0, 0, registerCount, 0);
}

ModbusRtuPeer::~ModbusRtuPeer()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    if (map_)
        modbus_mapping_free(map_);
    if (ctx_) {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
}

void ModbusRtuPeer::setRegisters(int reg, const std::vector<uint16_t>& values)
{
    for (size_t k = 0; k < values.size(); ++k)
        map_->tab_registers[reg + int(k)] = values[k];
}

void ModbusRtuPeer::setSlaveId(uint8_t slaveId, uint8_t runIndicator)
{
    slaveId_ = slaveId;
    runIndicator_ = runIndicator;
}

void ModbusRtuPeer::start()
{
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

void ModbusRtuPeer::serve(std::stop_token stop)
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop.stop_requested()) {
        const int n = modbus_receive(ctx_, query);
        if (n <= 0)
            continue; // nothing yet, another address, or a damaged request
        const int function = query[modbus_get_header_length(ctx_)];
        if (function == MODBUS_FC_REPORT_SLAVE_ID && slaveId_) {
            // Address, function, byte count 34, slave ID, run indicator, 32 bytes of text.
            uint8_t answer[37] = {uint8_t(slave_), MODBUS_FC_REPORT_SLAVE_ID, 34, *slaveId_,
                                  runIndicator_};
            for (int k = 5; k < 37; ++k)
                answer[k] = uint8_t('0' + k % 10);
            if (modbus_send_raw_request(ctx_, answer, int(sizeof answer)) > 0)
                ++served_;
            continue;
        }
        if (function == MODBUS_FC_REPORT_SLAVE_ID)
            continue; // a controller that does not know function 17 keeps silent
        if (modbus_reply(ctx_, query, n, map_) > 0)
            ++served_;
        takeNewAddress(query + modbus_get_header_length(ctx_));
    }
}

// A controller answers a write of its bus address at the old one, then listens only at
// the new one (register 0x807F: the new address, then its complement).
void ModbusRtuPeer::takeNewAddress(const uint8_t* pdu)
{
    const bool addressWrite = pdu[0] == MODBUS_FC_WRITE_SINGLE_REGISTER && pdu[1] == 0x80 &&
                              pdu[2] == 0x7F && uint8_t(~pdu[3]) == pdu[4];
    if (!addressWrite || pdu[3] == slave_)
        return;
    slave_ = pdu[3];
    modbus_set_slave(ctx_, slave_);
}

} // namespace zuk::test
