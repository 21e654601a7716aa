#pragma once
// Report-base files are read and written through five routines that go to the local
// file system, or to a remote file server when the table names one.

#include "components/scada/SocketInterface.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace scada {

enum TServerProtocol
{
    spDCOM = 0,
    spTCP_IP = 1
};

// The mode the tables open their files with: read and write, full sharing.
constexpr int kRBOpenReadWriteShared = 0x42;

class TFileServer;

// Called on a socket error or a reply time-out: the server, its socket interface, the
// kind of failure and its code (the socket's error, -1 for a time-out), which the handler
// may change.
using TSocketErrorHandler = std::function<void(TFileServer* sender, QObject* socketInterface,
                                               TErrorEvent errorEvent, int& errorCode)>;

// Holds the connection to a remote file server (TCP; DCOM is not available here).
class TFileServer : public QObject
{
    Q_OBJECT
public:
    explicit TFileServer(QObject* parent = nullptr);
    ~TFileServer() override;

    QString ComputerName() const { return computerName_; }
    void SetComputerName(const QString& name);
    bool Connected() const { return connected_; }
    void SetConnected(bool connected);
    TServerProtocol Protocol() const { return protocol_; }
    void SetProtocol(TServerProtocol protocol);
    int Timeout() const { return timeout_; }
    void SetTimeout(int ms);

    QString Host = QStringLiteral("127.0.0.1");
    unsigned Port = 127;
    TSocketErrorHandler OnError;

    // What the server reported about itself on connecting (kept, not used further).
    QString Description() const { return description_; }
    uint16_t DescriptionNumber1() const { return number1_; }
    uint16_t DescriptionNumber2() const { return number2_; }

    // The TCP connection while connected, else nullptr.
    TSocketInterface* socketInterface() const { return socket_; }

private:
    friend class TSocketInterface;

    void connectServer();
    void connectTcp();
    void disconnectServer();
    // The socket interface lost its connection: the server is no longer connected.
    void socketDropped();

    QString computerName_;
    bool connected_ = false;
    TServerProtocol protocol_ = spDCOM;
    int timeout_ = 15000;
    QString description_;
    uint16_t number1_ = 0;
    uint16_t number2_ = 0;
    TSocketInterface* socket_ = nullptr;
};

// Each returns what the operation returned; failures raise EDatabaseError with the
// system's text (open below 0, read, write and seek below 0; close is not checked).
int RBFileOpen(const QString& fileName, int mode, TFileServer* server);
int RBFileRead(int handle, void* buffer, int count, TFileServer* server);
int RBFileWrite(int handle, const void* buffer, int count, TFileServer* server);
int64_t RBFileSeek(int handle, int64_t offset, int origin, TFileServer* server);
// A read at `offset`: one call for a local file, which leaves the position where it was;
// a seek and a read for a remote one, which leaves it after what was read.
int RBFileReadAt(int handle, int64_t offset, void* buffer, int count, TFileServer* server);
// A write at `offset`: one call for a local file, which leaves the position where it was;
// a seek and a write for a remote one, which leaves it after what was written.
int RBFileWriteAt(int handle, int64_t offset, const void* buffer, int count, TFileServer* server);
// The size of the open file: asked of the file for a local one (the position stays), by a
// seek to the end for a remote one (the position is left there).
int64_t RBFileSize(int handle, TFileServer* server);
void RBFileClose(int handle, TFileServer* server);
// Waits until what was written to a local file is on disk (fdatasync), so a power cut
// cannot lose it; raises the write error when the disk reports a failure. A remote file
// is the server's to keep: nothing is sent.
void RBFileSync(int handle, TFileServer* server);
// Whether the name no longer reaches the local file open under the handle: another file
// was moved onto it, or it was removed. A remote file is the server's: never.
bool RBFileReplaced(int handle, const QString& fileName, TFileServer* server);

} // namespace scada
