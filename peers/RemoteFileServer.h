#pragma once
// A small remote-file service for the tests and fuzz targets: listens on 127.0.0.1 (any free port),
// keeps its files in memory and answers the client's requests in the service's wire format. Knobs
// make it answer late, in pieces, not at all, wrongly, or hang up mid-reply.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <map>

class QTcpSocket;

class RemoteFileServer : public QObject
{
public:
    RemoteFileServer();
    ~RemoteFileServer() override;
    quint16 port() const { return server_.serverPort(); }
    void stopListening() { server_.close(); }

    // Files by their single-byte name.
    std::map<QByteArray, QByteArray> files;

    // The description field (bytes 1..81 of the info reply) and the two numbers.
    QByteArray descriptionField = QByteArray("Test file service");
    uint16_t number1 = 3;
    uint16_t number2 = 7;

    int writeAcceptLimit = 1024; // bytes taken from one write request
    int pieces = 1;              // a reply goes out in this many flushes...
    int pieceIntervalMs = 30;    // ...this far apart
    QHash<int, int> delayMs;     // per opcode: answer this late
    QList<int> silentOpcodes;    // per opcode: never answer
    QList<int> hangUpOpcodes;    // per opcode: send half the reply, then close
    // Replaces the reply the service would give to a request.
    std::function<QByteArray(const QByteArray& request, const QByteArray& reply)> alterReply;

    QList<QByteArray> requests; // every request received, whole
    QList<int> answered;        // the opcode of every reply sent, once it is all out
    int connections = 0;
    void closeClients();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    QByteArray answer(const QByteArray& request);
    void send(QTcpSocket* socket, const QByteArray& reply, int opcode);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    struct Open
    {
        QByteArray name;
        int64_t position = 0;
    };
    std::map<int32_t, Open> handles_;
    int32_t nextHandle_ = 10;
};
