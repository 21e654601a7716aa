#pragma once
// The four requests of the Touch Memory reader driver, and the driver the reader uses.
// A driver answers 0 or one of the reader's error codes (TouchMemoryErrors.h).

#include <QByteArray>

namespace touchmemory {

// Request codes of the driver.
constexpr int kDriverOpen = 0xA00;
constexpr int kDriverClose = 0xA01;
constexpr int kDriverSearch = 0xA02;
constexpr int kDriverTransaction = 0xA03;

class TouchMemoryDriver
{
public:
    virtual ~TouchMemoryDriver();

    // Connects to the adapter of the given type on the given port.
    virtual int Open(int adapterType, int port) = 0;
    virtual void Close() = 0;
    // The ROM codes of the devices on the line, 8 bytes each, at most 32 of them.
    virtual int Search(QByteArray& romCodes) = 0;
    // One 1-Wire transaction: reset, the bytes to send, then reads received.size() bytes
    // into `received` (sized by the caller).
    virtual int Transaction(const QByteArray& send, QByteArray& received) = 0;
};

// One request by its code: open takes the adapter type and the port as two 16-bit
// little-endian values; search fills `output` (up to 256 bytes); a transaction sends
// `input` and fills `output` (sized by the caller). Any other code is error 3.
int TMDriverCall(TouchMemoryDriver& driver, int code, const QByteArray& input, QByteArray& output);

// The driver the readers of this program use (not owned); nullptr restores the one that
// Linux has (TouchMemoryLinuxDriver.h).
void SetTouchMemoryDriver(TouchMemoryDriver* driver);
TouchMemoryDriver& CurrentTouchMemoryDriver();

} // namespace touchmemory
