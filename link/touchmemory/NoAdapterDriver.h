#pragma once
// The reader driver of this platform. The passive LPT readers and the ISA card are driven
// by toggling port lines with microsecond timing, which Linux user space cannot give, and
// no driver for the serial adapters exists here: every open answers that no adapter was
// found (error 2), and nothing else is ever reached.

#include "link/touchmemory/TouchMemoryDriver.h"

namespace touchmemory {

class NoAdapterDriver : public TouchMemoryDriver
{
public:
    int Open(int adapterType, int port) override;
    void Close() override {}
    int Search(QByteArray& romCodes) override;
    int Transaction(const QByteArray& send, QByteArray& received) override;
};

} // namespace touchmemory
