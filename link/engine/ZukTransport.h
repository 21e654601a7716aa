#pragma once
// The line under the exchange: the serial-port component in the program, a scripted
// peer in tests. One received block is one answer frame.

#include "link/engine/SteadyClock.h"

#include <QByteArray>
#include <QObject>

namespace zuk {

class ZukTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ZukTransport() override = default;

    // Hands a frame to the line; false when the port cannot take it (not open, failed).
    virtual bool Write(const QByteArray& frame) = 0;
    // A poll cycle on the line begins: a line that has gone may be brought back here.
    virtual void CycleStarting() {}
    // When the block being delivered by BlockReceived came off the line (SteadyMs): a line
    // that knows it says so, as its blocks may wait for the GUI thread; else now.
    virtual qint64 ArrivalMs() const { return SteadyMs(); }

Q_SIGNALS:
    // Emitted on the GUI thread for each block received: none is dropped unseen, so the
    // exchange accounts for every frame a controller sends.
    void BlockReceived(const QByteArray& block);
    // Something happened to the line itself (it went, it came back): one line of the
    // exchange log.
    void LineEvent(const QString& text);
};

} // namespace zuk
