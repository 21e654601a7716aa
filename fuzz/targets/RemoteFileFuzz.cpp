// Replies of a remote-file server that misbehaves: a report base served over TCP by a
// small file service whose every reply the input may cut short, alter, replace or hold
// back, while the client connects, opens the base, browses every record and appends one.
// Any failure must surface as a database error or a socket error, never anything else.
// The input holds two parts: the served .rbf file, then one perturbation per reply.

#include "components/scada/DatabaseError.h"
#include "components/scada/FileServer.h"
#include "components/scada/TRBTable.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReportBaseWalk.h"
#include "peers/RemoteFileServer.h"

namespace {

// One perturbation: the first byte says what is done to the reply, the following ones how.
QByteArray Perturb(fuzz::ByteReader& script, QByteArray reply)
{
    switch (script.Byte() % 8) {
    case 1: // cut short
        return reply.left(script.Byte());
    case 2: { // one byte altered
        if (reply.isEmpty())
            return reply;
        const int at = script.Byte() % int(reply.size());
        reply[at] = char(reply[at] ^ char(script.Byte() | 1));
        return reply;
    }
    case 3: // replaced by bytes of the input
        return script.Take(script.Byte());
    case 4: // a failure reply of the right opcode
        return QByteArray(1, char(uint8_t(reply.isEmpty() ? 0 : reply[0]) | 0x80)) + script.Take(4);
    case 5: // more than was asked
        return reply + script.Take(script.Byte());
    default:
        return reply;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const std::vector<QByteArray> parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    fuzz::ByteReader script(parts[1]);

    RemoteFileServer service;
    service.files["Report.rbf"] = parts[0];
    service.alterReply = [&script](const QByteArray&, const QByteArray& reply) {
        return Perturb(script, reply);
    };
    scada::TFileServer server;
    server.SetProtocol(scada::spTCP_IP);
    server.Port = service.port();
    server.SetTimeout(20);
    server.OnError = [](scada::TFileServer*, QObject*, scada::TErrorEvent, int&) {};
    try {
        server.SetConnected(true);
        scada::TRBTable table;
        table.SetFileServer(&server);
        table.SetFileName(QStringLiteral("Report.rbf"));
        table.Open();
        fuzz::BrowseEveryRecord(table);
        fuzz::AppendOneRecord(table);
        table.Close();
    } catch (const scada::EDatabaseError&) {
    }
    return 0;
}
