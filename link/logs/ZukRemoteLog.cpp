/*
 * A TCP client that sends each exchange's request and answer packets to a log server, with its
 * host, port and on/off state stored in the registry. Every connect and send blocks for up to
 * waitMs_. A failed send drops the connection, so later Sends do nothing until Activate is called
 * again.
 */
#include "link/logs/ZukRemoteLog.h"

#include "link/logs/ExchangeLogText.h"
#include "platform/Registry.h"

#include <QHostAddress>

namespace zuk {

namespace {
const QString kRemoteLogKey = QStringLiteral("RemoteLog");
}

ZukRemoteLog::ZukRemoteLog() : host_(QHostAddress(QHostAddress::LocalHost).toString()) {}

void ZukRemoteLog::SetHost(const QString& host)
{
    // Whether to reconnect is decided before host_ changes, and only for a connected log with a
    // different host.
    const bool reconnect = IsActive() && host != host_;
    host_ = host;
    if (reconnect)
        Activate();
}

void ZukRemoteLog::SetPort(int port)
{
    const bool reconnect = IsActive() && port != port_;
    port_ = port;
    if (reconnect)
        Activate();
}

bool ZukRemoteLog::Activate()
{
    // Any earlier connection is aborted first, so a failed Activate leaves the log inactive.
    Deactivate();
    if (port_ < 1 || port_ > 65535)
        return false;
    // Unbuffered: each packet goes to the system at once; only what the system does not
    // take is kept and waited for.
    socket_.connectToHost(host_, static_cast<quint16>(port_),
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!socket_.waitForConnected(waitMs_)) {
        Deactivate();
        return false;
    }
    return true;
}

void ZukRemoteLog::Deactivate()
{
    socket_.abort();
}

bool ZukRemoteLog::IsActive() const
{
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool ZukRemoteLog::sendPacket(const QByteArray& packet)
{
    if (!IsActive() || socket_.write(packet) != packet.size())
        return false;
    // Each wait is bounded, but a packet that leaves in parts may wait several times.
    while (socket_.bytesToWrite() > 0)
        if (!socket_.waitForBytesWritten(waitMs_))
            return false;
    return IsActive();
}

void ZukRemoteLog::Send(const ExchangeRecord& record)
{
    if (!IsActive() || record.request.isEmpty())
        return;
    // The answer packet is sent only after the request packet went out.
    if (!sendPacket(RemoteLogRequestPacket(record)) || !sendPacket(RemoteLogAnswerPacket(record)))
        Deactivate(); // the server has gone: logging ends without a message
}

void ZukRemoteLog::cbRemoteLogClick(bool checked)
{
    platform::Registry().Write(kRemoteLogKey, QStringLiteral("Use"), checked ? 1 : 0);
    if (checked)
        Activate();
    else
        Deactivate();
}

void ZukRemoteLog::TCPLogHostChosen(const QString& host)
{
    platform::Registry().Write(kRemoteLogKey, QStringLiteral("Host"), host);
    SetHost(host);
}

void ZukRemoteLog::TCPLogPortChosen(int port)
{
    platform::Registry().Write(kRemoteLogKey, QStringLiteral("Port"), port);
    SetPort(port);
}

bool ZukRemoteLog::ReadStored()
{
    platform::Registry registry;
    // The defaults are the current values, which are loopback and 512 unless already changed.
    host_ = registry.ReadString(kRemoteLogKey, QStringLiteral("Host"), host_);
    port_ = registry.ReadInteger(kRemoteLogKey, QStringLiteral("Port"), port_);
    return registry.ReadBool(kRemoteLogKey, QStringLiteral("Use"), false);
}

} // namespace zuk
