#pragma once
// The far end of a passive serial 1-Wire adapter on a pseudo-terminal: it answers every
// character the reader's port sends as the line would echo it, with the devices of an
// in-memory 1-Wire line taking part in the slots (presence, search, match ROM and the
// memory commands).

#include "link/touchmemory/InMemoryOneWireBus.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

namespace touchmemory::test {

class OneWireLinePeer
{
public:
    explicit OneWireLinePeer(InMemoryOneWireBus& bus);
    ~OneWireLinePeer();
    OneWireLinePeer(const OneWireLinePeer&) = delete;
    OneWireLinePeer& operator=(const OneWireLinePeer&) = delete;

    QString DeviceName() const { return slaveName_; }
    // A line without an adapter: nothing is echoed.
    std::atomic<bool> Silent{false};
    // The next this many echoes come LateEchoMs late, as on a busy machine.
    std::atomic<int> LateEchoes{0};
    int LateEchoMs = 300;

private:
    enum Phase
    {
        Idle,
        RomCommand,
        MatchRom,
        Function,
        Arguments,
        Reading,
        Writing,
        Searching
    };

    void run();
    quint8 answer(quint8 slot);
    bool deviceBit(bool masterBit);
    void byteComplete(quint8 byte);
    void finishTransaction();
    void startReading();

    InMemoryOneWireBus& bus_;
    int master_ = -1;
    int slave_ = -1;
    int stop_[2] = {-1, -1};
    QString slaveName_;
    std::thread thread_;

    Phase phase_ = Idle;
    QByteArray sent_;       // the bytes since the reset
    quint8 byte_ = 0;       // the byte being gathered
    int bit_ = 0;           // its next bit
    int argumentsLeft_ = 0; // bytes to gather before the next phase
    Phase afterArguments_ = Idle;
    QByteArray output_; // what the devices send in the reading phase
    int outputBit_ = 0;
    int searchBit_ = 0;           // the ROM bit of the search
    int searchStep_ = 0;          // 0 bit, 1 complement, 2 direction
    std::vector<bool> searching_; // devices still in the search
};

} // namespace touchmemory::test
