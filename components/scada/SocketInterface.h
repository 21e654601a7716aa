#pragma once
// The TCP client of a remote file server: one request at a time, each waiting for its
// whole reply in a nested event loop, so timers and input keep running meanwhile.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class QEventLoop;
class QTcpSocket;
class QTimer;

namespace scada {

class TFileServer;

// Kinds of socket failure passed to the file server's OnError (the platform's numbering).
enum TErrorEvent
{
    eeGeneral = 0,
    eeSend = 1,
    eeReceive = 2,
    eeConnect = 3,
    eeDisconnect = 4,
    eeAccept = 5, // also: no reply within the time-out (error code -1)
    eeLookup = 6
};

class TSocketInterface : public QObject
{
    Q_OBJECT
public:
    explicit TSocketInterface(TFileServer* server);
    ~TSocketInterface() override;

    // Connects to `host` (or `address` when the host is empty), waiting at most
    // `timeoutMs`, which is also the time-out of every reply. True when connected.
    bool Open(const QString& address, const QString& host, int timeoutMs, quint16 port);
    void Close();
    bool Connected() const { return connected_; }
    // A request holds the interface; another one made meanwhile fails at once.
    bool Busy() const { return busy_; }

    // Sends one request and waits for its whole reply. False when none came: not
    // connected, socket error, time-out, disconnection or a malformed reply; then byte 0
    // of the reply buffer is the request's opcode with 0x80 set and the connection is
    // dropped, so that a late reply can never be taken for the answer to a later request.
    bool ServerQuery(const QByteArray& request);
    // The last reply, 1040 bytes, zero after its end.
    const QByteArray& GetReceiveBuffer() const { return reply_; }

    bool GetServerInfo(QString& description, uint16_t& number1, uint16_t& number2);
    // Handle, or -1 (also for a name that cannot be sent: see EncodeRemoteFileName).
    int FileOpen(const QString& name, int mode);
    // Bytes read or written; -1 when the connection failed or the interface is busy.
    int FileRead(int handle, void* buffer, int count);
    int FileReadFrom(int handle, void* buffer, int count, uint32_t offset);
    int FileWrite(int handle, const void* buffer, int count);
    int FileWriteFrom(int handle, const void* buffer, int count, uint32_t offset);
    // New position, or -1.
    int FileSeek(int handle, int offset, int origin);
    void FileClose(int handle);

private:
    friend class TFileServer;

    enum class Wait
    {
        None,
        Connect,
        Reply
    };
    class Hold;

    // A wait starts before the request goes out, so that a failure while sending ends it.
    void beginWait(Wait what);
    bool wait();
    void endWait(bool ok);
    void fail(TErrorEvent event, int errorCode);
    void dropConnection();
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void onTimeout();
    bool replyIs(uint8_t opcode) const { return uint8_t(reply_[0]) == opcode; }
    int32_t replyInt() const;

    TFileServer* server_; // nullptr once the server has let go of this interface
    QTcpSocket* socket_;
    QTimer* timer_;
    QEventLoop* loop_ = nullptr;
    int timeoutMs_ = 15000;
    bool connected_ = false;
    bool busy_ = false;
    Wait wait_ = Wait::None;
    bool waitOk_ = false;
    uint8_t opcode_ = 0;
    int askedCount_ = 0;
    QByteArray received_; // the reply gathered so far
    QByteArray reply_;
};

} // namespace scada
