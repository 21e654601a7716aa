#pragma once
// The reader driver for the passive serial adapter ("Tsp" COM readers): the 1-Wire line
// hangs on the port's transmit and receive lines, and every time slot is one character
// sent and read back. A reset is 0xF0 at 9600 bit/s (a device answering changes the echo);
// a slot is 0xFF (writes 1 or reads) or 0x00 (writes 0) at 115200 bit/s, and an echo other
// than 0xFF reads as 0. Other adapters are not found (error 2).
//
// "COM"n is the device that PortDevice names (%1 = n - 1).

#include "link/touchmemory/TouchMemoryDriver.h"

#include <QString>

namespace touchmemory {

class PassiveSerialDriver : public TouchMemoryDriver
{
public:
    static constexpr int kPassiveSerialAdapter = 2;

    ~PassiveSerialDriver() override;

    QString PortDevice = QStringLiteral("/dev/ttyS%1");
    // How long a character's echo may take before the adapter counts as absent.
    int EchoTimeoutMs = 200;

    int Open(int adapterType, int port) override;
    void Close() override;
    int Search(QByteArray& romCodes) override;
    int Transaction(const QByteArray& send, QByteArray& received) override;

private:
    // 0, or error 2 when nothing echoes; *presence tells whether a device answered.
    int reset(bool* presence);
    // Sends the slots and reads their echoes into `echoes`; false when they do not come.
    bool slots(const QByteArray& out, QByteArray& echoes);
    bool setSpeed(int bitsPerSecond);

    int fd_ = -1;
};

// The slots that send a byte, least significant bit first.
QByteArray ByteSlots(quint8 byte);
// The byte read in eight echoes, least significant bit first.
quint8 ByteOfEchoes(const QByteArray& echoes, int from);

} // namespace touchmemory
