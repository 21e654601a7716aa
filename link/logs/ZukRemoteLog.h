#pragma once
// The remote exchange log: a TCP client that sends the two 96-byte packets of every
// exchange to a log server. It connects when switched on and waits a bounded time for
// the connection and for each packet to leave; any failure switches it off silently.

#include "link/engine/LinkView.h"

#include <QString>
#include <QTcpSocket>

namespace zuk {

class ZukRemoteLog
{
public:
    static constexpr int kDefaultPort = 512;
    static constexpr int kDefaultWaitMs = 2000;

    ZukRemoteLog();

    QString Host() const { return host_; }
    int Port() const { return port_; }
    // A change while active reconnects to the new server.
    void SetHost(const QString& host);
    void SetPort(int port);
    // Bound on each wait (connection, sending), in milliseconds.
    void SetWaitMs(int ms) { waitMs_ = ms; }

    // Connects to the server; false (and inactive) when it cannot.
    bool Activate();
    void Deactivate();
    bool IsActive() const;

    // Sends the request and answer packets when active. A record without a request
    // frame sends nothing.
    void Send(const ExchangeRecord& record);

    // The "TCP журнал" check box: stores its state (RemoteLog/Use), then connects or
    // disconnects.
    void cbRemoteLogClick(bool checked);
    // The menu's new server address and port: taken and stored (RemoteLog/Host, Port).
    void TCPLogHostChosen(const QString& host);
    void TCPLogPortChosen(int port);
    // Takes the stored host and port; returns the check box's stored state (defaults:
    // loopback, 512, off).
    bool ReadStored();

private:
    bool sendPacket(const QByteArray& packet);

    QString host_;
    int port_ = kDefaultPort;
    int waitMs_ = kDefaultWaitMs;
    QTcpSocket socket_;
};

} // namespace zuk
