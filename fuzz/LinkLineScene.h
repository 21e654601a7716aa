#pragma once
// The link program's poll cycle on a line whose answers come from a list of blocks: the
// controllers the cycle expects (a ЗУК-А1 at address 4, a ЗУК-Н1 at 7 with a device map,
// an old-frame controller at 5), a short answer time-out with no time for measuring and
// one attempt per request, so a cycle over hostile answers ends quickly. The fuzz target
// feeds the blocks; the seed generator records them from controllers described by their
// registers.

#include "link/engine/LinkContext.h"
#include "link/engine/PollCycle.h"
#include "link/engine/ZukTransport.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace fuzz {

// A line whose peer is a function of the request; an answer goes out through the event
// loop, as a port's reader thread delivers it.
class FunctionLine : public zuk::ZukTransport
{
public:
    using Peer = std::function<std::optional<QByteArray>(const QByteArray& request)>;
    explicit FunctionLine(Peer peer) : peer_(std::move(peer)) {}
    bool Write(const QByteArray& frame) override;

private:
    Peer peer_;
};

class LinkLineScene
{
public:
    // Configures the controllers; the data file is made afresh at dataFilePath.
    LinkLineScene(const QString& dataFilePath, FunctionLine::Peer peer);
    // One full cycle; the peer may call StopSoon() when it has nothing more to say.
    void RunCycle() { cycle_.Timer1OnTick(); }
    void StopSoon() { cycle_.RequestStop(); }
    zuk::LinkContext& Context() { return ctx_; }

private:
    zuk::LinkContext ctx_;
    FunctionLine line_;
    zuk::PollCycle cycle_{ctx_};
};

// An answer block as the fuzz input stores it (an empty part is silence): a first byte 1 asks for
// the Modbus CRC to be appended to the rest (so mutations reach past the check), anything else
// leaves the rest as it is.
QByteArray EncodeAnswer(const QByteArray& block);
QByteArray DecodeAnswer(const QByteArray& stored);

} // namespace fuzz
