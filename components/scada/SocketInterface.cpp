/*
 * A TCP client for a remote file server that runs one request at a time. Each public operation
 * takes a Hold. ServerQuery arms the single-shot timer with beginWait, sends the bytes, and spins
 * a nested QEventLoop in wait() until onConnected, onReadyRead, onTimeout or a socket error calls
 * endWait. Reply bytes gather in received_ until FrameReply sees a whole frame, which is then
 * copied into the fixed-size reply_ buffer. The File* methods read the opcode and a little-endian
 * count from that buffer. Every failure goes through fail(), which marks the reply, ends the wait,
 * drops the connection and reports to the file server last.
 */
#include "components/scada/SocketInterface.h"

#include "components/scada/FileServer.h"
#include "components/scada/RemoteFileProtocol.h"
#include "platform/LittleEndian.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>

namespace scada {

// Holds the interface for one operation; `held()` is false when another operation
// already holds it (a request made from inside the wait of another one).
class TSocketInterface::Hold
{
public:
    // busy_ is set only when it was clear, so a Hold that did not get it leaves the outer holder's
    // flag untouched when it is destroyed.
    explicit Hold(TSocketInterface& owner) : owner_(owner), held_(!owner.busy_)
    {
        if (held_)
            owner_.busy_ = true;
    }
    ~Hold()
    {
        if (held_)
            owner_.busy_ = false;
    }
    bool held() const { return held_; }

private:
    TSocketInterface& owner_;
    bool held_;
};

namespace {

// Refused, unknown host and remote close get their own events; any other socket error becomes
// eeGeneral.
TErrorEvent EventOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return eeConnect;
    case QAbstractSocket::HostNotFoundError:
        return eeLookup;
    case QAbstractSocket::RemoteHostClosedError:
        return eeDisconnect;
    default:
        return eeGeneral;
    }
}

} // namespace

// reply_ starts as kRemoteReplySize zero bytes and is only ever filled or copied into afterwards.
// The single-shot timer gives each wait exactly one time-out.
TSocketInterface::TSocketInterface(TFileServer* server)
    : server_(server), socket_(new QTcpSocket(this)), timer_(new QTimer(this)),
      reply_(kRemoteReplySize, '\0')
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TSocketInterface::onTimeout);
    connect(socket_, &QTcpSocket::connected, this, &TSocketInterface::onConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &TSocketInterface::onDisconnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TSocketInterface::onReadyRead);
    // Errors count only while connected or waiting, so an abort made on this side with nothing
    // outstanding is not reported.
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (connected_ || wait_ != Wait::None)
            fail(EventOf(error), int(error));
    });
}

TSocketInterface::~TSocketInterface()
{
    // fail and dropConnection both test server_, so clearing it first keeps Close from reaching
    // the file server during destruction.
    server_ = nullptr;
    Close();
}

bool TSocketInterface::Open(const QString& address, const QString& host, int timeoutMs,
                            quint16 port)
{
    // An open connection is kept as it is, whatever address or port is passed.
    if (connected_)
        return true;
    Hold hold(*this);
    // Open called from inside another operation's wait returns false at once.
    if (!hold.held())
        return false;
    // The time-out given here also applies to every later reply wait.
    timeoutMs_ = timeoutMs;
    socket_->abort();
    // The wait is armed before connectToHost, so an error raised while connecting ends it and
    // wait() then returns without running the loop.
    beginWait(Wait::Connect);
    socket_->connectToHost(host.isEmpty() ? address : host, port);
    wait();
    return connected_;
}

void TSocketInterface::Close()
{
    // Closing during a wait ends it as failed and quits its loop, so the waiting call returns
    // false.
    if (wait_ != Wait::None) {
        wait_ = Wait::None;
        waitOk_ = false;
        if (loop_)
            loop_->quit();
    }
    timer_->stop();
    connected_ = false;
    socket_->abort();
    received_.clear();
    reply_.fill('\0');
    reply_[0] = char(0xFF);
}

void TSocketInterface::beginWait(Wait what)
{
    wait_ = what;
    waitOk_ = false;
    timer_->start(timeoutMs_);
}

// The pointer to the enclosing loop is saved and restored, so loop_ always names the innermost
// running loop, which is the one endWait quits.
bool TSocketInterface::wait()
{
    QEventLoop loop;
    QEventLoop* outer = loop_;
    loop_ = &loop;
    // A handler may already have ended the wait while the request was being sent.
    if (wait_ != Wait::None)
        loop.exec();
    loop_ = outer;
    return waitOk_;
}

void TSocketInterface::endWait(bool ok)
{
    // Only the first end counts, so a time-out or error arriving after a successful reply changes
    // nothing.
    if (wait_ == Wait::None)
        return;
    wait_ = Wait::None;
    waitOk_ = ok;
    timer_->stop();
    if (loop_)
        loop_->quit();
}

void TSocketInterface::fail(TErrorEvent event, int errorCode)
{
    // Only a reply wait marks reply_; a failed connect leaves the buffer as it was.
    if (wait_ == Wait::Reply)
        reply_[0] = char(opcode_ | kRemoteFailureBit);
    // The wait ends before the socket goes, so that its disconnection is not reported again.
    endWait(false);
    dropConnection();
    // Last, since a handler may start other work or let go of this interface.
    if (server_ && server_->OnError)
        server_->OnError(server_, this, event, errorCode);
}

void TSocketInterface::dropConnection()
{
    // socketDropped is sent only when a connection was actually up, not for a failed connect.
    const bool wasConnected = connected_;
    connected_ = false;
    received_.clear();
    timer_->stop();
    socket_->abort();
    if (wasConnected && server_)
        server_->socketDropped();
}

void TSocketInterface::onConnected()
{
    // A connected signal outside a connect wait is ignored.
    if (wait_ != Wait::Connect)
        return;
    connected_ = true;
    endWait(true);
}

void TSocketInterface::onDisconnected()
{
    // Nothing to report when this side closed the socket itself.
    if (connected_ || wait_ != Wait::None)
        fail(eeDisconnect, int(QAbstractSocket::RemoteHostClosedError));
}

void TSocketInterface::onReadyRead()
{
    // Bytes gather across readyRead signals until FrameReply reports a whole frame.
    received_ += socket_->readAll();
    if (wait_ != Wait::Reply) {
        // Bytes nobody asked for: the stream can no longer be trusted.
        fail(eeReceive, -1);
        return;
    }
    const ReplyFrame frame = FrameReply(opcode_, received_, askedCount_);
    if (frame.state == ReplyFrame::NeedMore)
        return;
    // A service may pad its replies: bytes after the frame are ignored, as long as the
    // whole fits the largest reply.
    if (frame.state == ReplyFrame::Invalid || received_.size() > kRemoteReplySize) {
        fail(eeReceive, -1);
        return;
    }
    // Zeroing first makes everything past frame.length read as zero. Padding after the frame is
    // dropped with received_.
    reply_.fill('\0');
    std::memcpy(reply_.data(), received_.constData(), size_t(frame.length));
    received_.clear();
    endWait(true);
}

void TSocketInterface::onTimeout()
{
    // A time-out is reported as eeAccept with code -1.
    fail(eeAccept, -1);
}

bool TSocketInterface::ServerQuery(const QByteArray& request)
{
    if (request.isEmpty())
        return false;
    reply_.fill('\0');
    received_.clear();
    // askedCount_ lets FrameReply know how long a read reply should be. It is the 32-bit
    // little-endian count at byte 5 of a read request, or at byte 9 of a read-from request. Bytes
    // E8 03 00 00 there give 1000.
    opcode_ = uint8_t(request[0]);
    askedCount_ = 0;
    if (opcode_ == rfRead && request.size() >= 9)
        askedCount_ = int32_t(platform::ReadLE<uint32_t>(request.constData() + 5));
    else if (opcode_ == rfReadFrom && request.size() >= 13)
        askedCount_ = int32_t(platform::ReadLE<uint32_t>(request.constData() + 9));
    // Without a connection, or with a wait already running, the failure is marked but the
    // connection is neither dropped nor reported.
    if (!connected_ || wait_ != Wait::None) {
        reply_[0] = char(opcode_ | kRemoteFailureBit);
        return false;
    }
    beginWait(Wait::Reply);
    // A short write counts as a send failure and drops the connection.
    if (socket_->write(request) != request.size()) {
        fail(eeSend, -1);
        return false;
    }
    return wait();
}

int32_t TSocketInterface::replyInt() const
{
    // The signed little-endian count or handle in bytes 1 to 4 of the reply.
    return int32_t(platform::ReadLE<uint32_t>(reply_.constData() + 1));
}

bool TSocketInterface::GetServerInfo(QString& description, uint16_t& number1, uint16_t& number2)
{
    Hold hold(*this);
    if (!hold.held() || !ServerQuery(MakeServerInfoRequest()) || !replyIs(rfServerInfo))
        return false;
    description = DescriptionOfInfoReply(reply_);
    // The two numbers are the little-endian 16-bit words at bytes 82 and 84 of the info reply.
    number1 = platform::ReadLE<uint16_t>(reply_.constData() + 82);
    number2 = platform::ReadLE<uint16_t>(reply_.constData() + 84);
    return true;
}

int TSocketInterface::FileOpen(const QString& name, int mode)
{
    // A name that cannot be encoded returns -1 before any request is sent or the interface is
    // held.
    const std::optional<QByteArray> encoded = EncodeRemoteFileName(name);
    if (!encoded)
        return -1;
    Hold hold(*this);
    if (!hold.held() || !ServerQuery(MakeOpenRequest(*encoded, uint32_t(mode))) || !replyIs(rfOpen))
        return -1;
    return replyInt();
}

int TSocketInterface::FileRead(int handle, void* buffer, int count)
{
    Hold hold(*this);
    if (!hold.held())
        return -1;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    int remaining = count;
    // Reading works in chunks of at most kRemoteChunk bytes. A reply of the wrong opcode or a
    // count of zero or less stops the loop and keeps the bytes already read. Only a failed query
    // returns -1, even after earlier chunks succeeded.
    while (remaining > 0) {
        const int chunk = qMin(remaining, kRemoteChunk);
        if (!ServerQuery(MakeReadRequest(handle, chunk)))
            return -1;
        const int32_t n = replyInt();
        if (!replyIs(rfRead) || n <= 0)
            break;
        std::memcpy(out + total, reply_.constData() + kRemoteHeaderSize, size_t(n));
        total += n;
        remaining -= n;
        // A short reply is the end of the file.
        if (n < chunk)
            break;
    }
    return total;
}

int TSocketInterface::FileReadFrom(int handle, void* buffer, int count, uint32_t offset)
{
    Hold hold(*this);
    if (!hold.held())
        return -1;
    // Only one request is made: the count is clamped to 0..kRemoteChunk, so a negative count
    // returns 0 and a larger one reads only the first chunk.
    const int chunk = qBound(0, count, kRemoteChunk);
    if (chunk == 0)
        return 0;
    if (!ServerQuery(MakeReadFromRequest(handle, offset, chunk)))
        return -1;
    const int32_t n = replyInt();
    if (!replyIs(rfReadFrom) || n < 1)
        return 0;
    std::memcpy(buffer, reply_.constData() + kRemoteHeaderSize, size_t(n));
    return n;
}

int TSocketInterface::FileWrite(int handle, const void* buffer, int count)
{
    Hold hold(*this);
    if (!hold.held())
        return -1;
    const char* in = static_cast<const char*>(buffer);
    int total = 0;
    int remaining = count;
    while (remaining > 0) {
        const int chunk = qMin(remaining, kRemoteChunk);
        // The source advances by the count the server accepted, so after a short write the
        // unaccepted bytes are sent again in the next request.
        if (!ServerQuery(MakeWriteRequest(handle, in + total, chunk)))
            return -1;
        const int32_t w = replyInt();
        if (!replyIs(rfWrite) || w <= 0)
            break;
        // A count beyond what was sent is no answer to this request.
        if (w > chunk)
            return -1;
        total += w;
        remaining -= w;
    }
    return total;
}

int TSocketInterface::FileWriteFrom(int handle, const void* buffer, int count, uint32_t offset)
{
    Hold hold(*this);
    if (!hold.held())
        return -1;
    // Like FileReadFrom, this is a single request of at most one chunk.
    const int chunk = qBound(0, count, kRemoteChunk);
    if (chunk == 0)
        return 0;
    if (!ServerQuery(MakeWriteFromRequest(handle, offset, static_cast<const char*>(buffer), chunk)))
        return -1;
    const int32_t w = replyInt();
    if (!replyIs(rfWriteFrom) || w <= 0)
        return 0;
    return w > chunk ? -1 : w;
}

int TSocketInterface::FileSeek(int handle, int offset, int origin)
{
    Hold hold(*this);
    if (!hold.held() || !ServerQuery(MakeSeekRequest(handle, offset, origin)) || !replyIs(rfSeek))
        return -1;
    return replyInt();
}

void TSocketInterface::FileClose(int handle)
{
    // Nothing is sent while another operation holds the interface, and the reply is not checked.
    Hold hold(*this);
    if (hold.held())
        ServerQuery(MakeCloseRequest(handle));
}

} // namespace scada
