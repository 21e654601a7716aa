#pragma once
// What each controller model answers and how its suspension channels are read:
// identification and state, the suspension table, the sensors of one channel, and the
// bus-address write.

#include "link/engine/LinkContext.h"

namespace zuk {

class ZukExchange;

// Channel state bits of the old frame's status byte.
int StatusToState(int statusByte);

class ZukProtocols
{
public:
    ZukProtocols(LinkContext& ctx, ZukExchange& exchange);

    // The model code the device answers with (0 when unknown); sets the device state.
    int IdentifyDevice(int deviceIndex);
    // Number of channels with a suspension; sets suspension numbers and channel states.
    int ReadDeviceMap(int deviceIndex);
    // Sensor count of channel (from 1); fills the current readings and may add bits to
    // the channel state.
    int ReadSuspension(int deviceIndex, int channel);
    // The address the controller confirmed, a negative exchange result, or 0.
    int SetDeviceAddress(int deviceIndex, int newAddress);

    // The device whose suspension table was read last (the step mode re-reads on change).
    int lastTableDevice = -1;

private:
    // One channel of one device being read, with what the device map says of it.
    struct ChannelRead
    {
        int deviceIndex;
        int channel; // from 1
        ZukDevice& device;
        ChannelEntry& entry;
        int number; // the suspension's number
        const ZukMapRecord* map;
        int type;
        int grad;
        int n; // the suspension's sensor count
    };
    // ReadSuspension by model family; each returns the sensor count.
    int readOldFrameChannel(ChannelRead& read);
    int readDigitalAChannel(ChannelRead& read);
    int readDigitalN1Channel(ChannelRead& read);
    int readResistiveChannel(ChannelRead& read);
    int readSingleResistanceChannel(ChannelRead& read);
    int readThermocoupleChannel(ChannelRead& read);
    // Shows the failed request's result and returns n.
    int failedRead(const ChannelRead& read, int n);

    // IdentifyDevice by kind of device.
    void readHighAddressState(int deviceIndex);
    // Asks the old frame's table: a good answer is the device's state (0).
    bool readOldFrameState(int deviceIndex, int modelOverride = -1);
    // Function 17, then the state register; silentToModbus tells whether nothing answered
    // either.
    int identifyModbusDevice(int deviceIndex, bool& silentToModbus);
    // The state register of a device that answered function 17; returns its model.
    int readIdentifiedState(int deviceIndex, int model);

    bool readRegisters(int deviceIndex, int address, int reg, int count, int operation);
    void readOldTable(int deviceIndex, int& count);
    void readModbusTable(int deviceIndex, int channels, int operation, int& count);
    void takeMapChannels(int deviceIndex, int channels, int16_t stateMask, int& count);
    void readColdJunction(int deviceIndex);
    void applySensorStatusRules(ChannelEntry& channel, int n);
    void applySuspensionRule(ChannelEntry& channel, int n, bool shorts, bool opens);
    void takeRegisterReadings(const uint8_t* data, int n);
    bool readResistances(int deviceIndex, int channel);
    void markRangeStatuses(int n);
    // Sensors 0..n-1 get no value (-128, status "no data"): the map names a type or
    // gradation the conversion does not know.
    void markNoConversion(int n);
    int suspensionCount(int number, int limit) const;

    LinkContext& ctx_;
    ZukExchange& ex_;
};

} // namespace zuk
