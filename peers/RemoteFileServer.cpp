/*
 * Serves files kept in memory over TCP on the local host. Each connection's bytes collect in its
 * own buffer in pending_; RequestLength cuts whole requests off the front, answer builds the reply
 * from files and the open handles, and send schedules it as timed pieces. Open handles live in
 * handles_, shared by every connection, each with its own position. The test knobs act between
 * answer and the socket, and requests and answered record the traffic.
 */
#include "peers/RemoteFileServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace {

// Caller must make sure four bytes exist at offset.
int32_t Le32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<int32_t>(b.constData() + offset);
}

// Every fixed reply is 5 bytes: the opcode, then a little-endian 32-bit value.
QByteArray Reply5(int opcode, int32_t value)
{
    QByteArray r(5, '\0');
    r[0] = char(opcode);
    qToLittleEndian<int32_t>(value, r.data() + 1);
    return r;
}

// Length of the request at the start of `b`, or 0 while it is incomplete.
int RequestLength(const QByteArray& b)
{
    if (b.isEmpty())
        return 0;
    int length = 0;
    switch (uint8_t(b[0])) {
    case 0:
        length = 1;
        break;
    case 1:
        length = 86;
        break;
    case 2:
        length = 9;
        break;
    case 3:
    case 6:
        length = 13;
        break;
    case 4:
        // A write carries its data length in bytes 5..8, so the full length is known only once 9
        // bytes are in: a count of 100 gives 109.
        length = b.size() >= 9 ? 9 + Le32(b, 5) : 9;
        break;
    case 5:
        length = b.size() >= 13 ? 13 + Le32(b, 9) : 13;
        break;
    case 7:
        length = 5;
        break;
    default:
        // An unknown opcode takes the whole buffer as one request, so the loop never waits on it,
        // and answer gives an error reply.
        length = int(b.size());
    }
    // 0 means "wait for more", which ends the loop in onReadyRead.
    return b.size() >= length ? length : 0;
}

} // namespace

RemoteFileServer::RemoteFileServer()
{
    // Port 0 lets the system choose a free port; port() reads it back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &RemoteFileServer::onNewConnection);
}

RemoteFileServer::~RemoteFileServer()
{
    // The sockets go before the members their handlers use.
    for (QTcpSocket* s : pending_.keys()) {
        // Disconnecting first keeps the disconnected handler from touching pending_ while the
        // socket is deleted.
        s->disconnect(this);
        delete s;
    }
}

void RemoteFileServer::closeClients()
{
    for (QTcpSocket* s : pending_.keys())
        s->disconnectFromHost();
}

void RemoteFileServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        pending_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
    }
}

void RemoteFileServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // Several requests in one read are handled in order; an incomplete tail stays in the buffer
    // for the next readyRead.
    while (const int length = RequestLength(buffer)) {
        const QByteArray request = buffer.left(length);
        buffer.remove(0, length);
        requests.append(request);
        const int opcode = uint8_t(request[0]);
        QByteArray reply = answer(request);
        if (alterReply)
            reply = alterReply(request, reply);
        // A silent opcode still runs answer, so an open or write still changes state; only the
        // reply is withheld.
        if (!silentOpcodes.contains(opcode))
            send(socket, reply, opcode);
    }
}

QByteArray RemoteFileServer::answer(const QByteArray& request)
{
    const int opcode = uint8_t(request[0]);
    // The handle sits in bytes 1..4 of every request that needs one; a request shorter than 5
    // bytes looks up -1.
    const auto open = handles_.find(request.size() >= 5 ? Le32(request, 1) : -1);
    if (opcode == 0) {
        QByteArray r(86, '\0');
        const QByteArray field = descriptionField.left(81);
        std::copy(field.begin(), field.end(), r.begin() + 1);
        qToLittleEndian<uint16_t>(number1, r.data() + 82);
        qToLittleEndian<uint16_t>(number2, r.data() + 84);
        return r;
    }
    if (opcode == 1) {
        // The name ends at the first NUL in the 81-byte field.
        const QByteArray name = request.mid(1, 81).split('\0').first();
        if (!files.count(name))
            return Reply5(0x81, 2);
        handles_[nextHandle_] = Open{name, 0};
        // Handles start at 10 and are never reused.
        return Reply5(1, nextHandle_++);
    }
    // Every opcode from here on needs an open handle; otherwise the reply is the opcode with the
    // high bit set.
    if (open == handles_.end())
        return Reply5(opcode | 0x80, 6);
    QByteArray& data = files[open->second.name];
    int64_t& position = open->second.position;
    switch (opcode) {
    case 2:
    case 3: {
        const int offsetField = opcode == 3 ? 4 : 0;
        if (opcode == 3)
            position = Le32(request, 5);
        const int count = Le32(request, 5 + offsetField);
        // A read past the end returns fewer bytes: position 3, count 10 on a 5-byte file gives 2
        // bytes and position 5.
        const QByteArray part = data.mid(position, count);
        position += part.size();
        return Reply5(opcode, int32_t(part.size())) + part;
    }
    case 4:
    case 5: {
        const int offsetField = opcode == 5 ? 4 : 0;
        if (opcode == 5)
            position = Le32(request, 5);
        const int count = Le32(request, 5 + offsetField);
        // At most writeAcceptLimit bytes are taken, and the reply reports how many, so a client
        // sees a short write.
        const QByteArray part = request.mid(9 + offsetField, qMin(count, writeAcceptLimit));
        if (data.size() < position + part.size())
            data.resize(position + part.size(), '\0');
        data.replace(position, part.size(), part);
        position += part.size();
        return Reply5(opcode, int32_t(part.size()));
    }
    case 6: {
        const int origin = Le32(request, 9);
        // Origin 0 counts from the start, 1 from the position, anything else from the end: offset
        // -2 from the end of a 10-byte file gives 8.
        const int64_t base = origin == 0 ? 0 : origin == 1 ? position : data.size();
        const int64_t target = base + Le32(request, 5);
        // A negative target leaves the position as it was.
        if (target < 0)
            return Reply5(0x86, 22);
        position = target;
        return Reply5(6, int32_t(target));
    }
    case 7:
        handles_.erase(open);
        return Reply5(7, 0);
    }
    return Reply5(opcode | 0x80, 22);
}

void RemoteFileServer::send(QTcpSocket* socket, const QByteArray& reply, int opcode)
{
    // The timers can fire after the socket is gone; QPointer then reads null and the piece is
    // dropped.
    QPointer<QTcpSocket> target(socket);
    const bool hangUp = hangUpOpcodes.contains(opcode);
    // A hang-up splits the reply in two: the first half is sent, and the time of the second closes
    // the connection instead.
    const int count = hangUp ? 2 : qMax(1, pieces);
    // Rounds up so all bytes are covered: 13 bytes in 3 pieces gives 5, 5 and 3.
    const qsizetype step = (reply.size() + count - 1) / count;
    const int start = delayMs.value(opcode, 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray piece = reply.mid(i * step, step);
        const bool last = i == count - 1;
        QTimer::singleShot(start + i * pieceIntervalMs, this,
                           [this, target, piece, hangUp, last, opcode] {
                               if (!target || target->state() != QAbstractSocket::ConnectedState)
                                   return;
                               if (hangUp && last) {
                                   target->disconnectFromHost();
                                   return;
                               }
                               target->write(piece);
                               target->flush();
                               // The opcode is recorded only once its last piece is written, never
                               // on a hang-up.
                               if (last)
                                   answered.append(opcode);
                           });
    }
}
