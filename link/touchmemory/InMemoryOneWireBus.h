#pragma once
// A 1-Wire line held in memory, standing in for the reader driver and its adapter in
// tests: memory buttons and the clock button answer the match-ROM transactions of the
// reader (read memory, write, read and copy scratchpad) as the devices do, and faults
// can be injected at each step.

#include "link/touchmemory/TouchMemoryDriver.h"

#include <QList>
#include <vector>

namespace touchmemory {

class InMemoryOneWireBus : public TouchMemoryDriver
{
public:
    struct Device
    {
        QByteArray Rom;    // 8 bytes, family byte first
        QByteArray Memory; // sized by the family; a clock button's registers from 0x200
        QByteArray Scratchpad = QByteArray(32, '\xFF');
        int TargetAddress = 0;
        quint8 EndingOffset = 0;
    };

    // The adapter that answers Open; any other answers error 2 (no adapter).
    InMemoryOneWireBus(int adapterType, int port);

    // Adds a device with the given family byte and serial number; returns its number.
    int AddDevice(quint8 family, quint64 serial);
    Device& DeviceAt(int i) { return devices_[size_t(i)]; }
    int DeviceCount() const { return int(devices_.size()); }

    // The clock buttons' oscillators run for `seconds`: the real-time clock counts while
    // the oscillator bit is set, the interval timer too while its stop bit is clear.
    void AdvanceClock(quint32 seconds);

    int Open(int adapterType, int port) override;
    void Close() override;
    int Search(QByteArray& romCodes) override;
    int Transaction(const QByteArray& send, QByteArray& received) override;

    // What has happened on the line.
    bool IsOpen() const { return open_; }
    int OpenCount() const { return openCount_; }
    int CloseCount() const { return closeCount_; }
    const QList<QByteArray>& Sent() const { return sent_; }

    // Faults: an answer of Open (e.g. 5, held by another application); the next n
    // transactions fail with error 3; the next n scratchpad reads come back with one data
    // byte changed; copies of the scratchpad do nothing.
    int OpenAnswer = 0;
    int FailTransactions = 0;
    int GarbleScratchpadReads = 0;
    bool IgnoreCopy = false;

private:
    Device* matched(const QByteArray& send);
    void answer(Device& device, const QByteArray& send, QByteArray& received);

    int adapterType_;
    int port_;
    bool open_ = false;
    int openCount_ = 0;
    int closeCount_ = 0;
    std::vector<Device> devices_;
    QList<QByteArray> sent_;
};

} // namespace touchmemory
