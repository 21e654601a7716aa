#pragma once
// The exchange's line over the serial port component: frames go to its writer, its
// received blocks come back as BlockReceived, and a purge drops everything read before.

#include "link/engine/ZukTransport.h"

namespace zuk {

class TComm32e;

class CommTransport : public ZukTransport
{
    Q_OBJECT
public:
    explicit CommTransport(TComm32e& comm, QObject* parent = nullptr);

    void Purge() override;
    bool Write(const QByteArray& frame) override;

    TComm32e& comm() const { return comm_; }

private:
    TComm32e& comm_;
};

} // namespace zuk
