#include "platform/WindowPresence.h"

#include "platform/PeerCredentials.h"
#include "platform/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <optional>

namespace platform {

namespace {

// One message is one 8-byte datagram: the magic, then the number in little-endian order.
// A sent message is answered with the acknowledgement once the receiver has handled it.
constexpr qsizetype kDatagramSize = 8;
const QByteArray kMagic = QByteArrayLiteral("ZUKM");
const QByteArray kAcknowledgement = QByteArrayLiteral("ZUKA");

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
constexpr int kHandledTimeoutMs = 3000;
constexpr int kIdleConnectionMs = 2000; // a peer that connects and says nothing is dropped
// Each open connection holds a file descriptor; beyond this many the oldest is dropped, so
// that a flood of connections cannot use up the process's descriptors.
constexpr qsizetype kMaxConnections = 32;
// How often a lost server is noticed and listens again.
constexpr int kListenCheckMs = 1000;

QByteArray EncodeDatagram(quint32 message)
{
    QByteArray datagram = kMagic;
    datagram.resize(kDatagramSize);
    qToLittleEndian<quint32>(message, datagram.data() + kMagic.size());
    return datagram;
}

std::optional<quint32> DecodeDatagram(const QByteArray& datagram)
{
    if (datagram.size() != kDatagramSize || !datagram.startsWith(kMagic))
        return std::nullopt;
    return qFromLittleEndian<quint32>(datagram.constData() + kMagic.size());
}

bool IsDeliveredMessage(quint32 message)
{
    return message == WM_ZUKDATA || message == WM_CLOSE;
}

// Titles this process listens under, so that a send to our own thread can be handled
// directly instead of waiting on a socket only this thread could answer.
QMutex registryMutex;
QHash<QString, WindowPresence*> registry;

WindowPresence* ListenerInThisThread(const QString& title)
{
    QMutexLocker lock(&registryMutex);
    WindowPresence* presence = registry.value(title);
    return presence && presence->thread() == QThread::currentThread() ? presence : nullptr;
}

// Connects to the title's socket when it is held by a process of our own user.
std::unique_ptr<QLocalSocket> ConnectToTitle(const QString& title)
{
    if (!CheckRuntimeFolder(RuntimeFolderPath(), false))
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(SocketPathForTitle(title));
    if (!socket->waitForConnected(kConnectTimeoutMs))
        return nullptr;
    if (!SocketPeerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        return nullptr;
    }
    return socket;
}

bool WriteDatagram(QLocalSocket& socket, quint32 message)
{
    socket.write(EncodeDatagram(message));
    socket.flush();
    QDeadlineTimer deadline(kWriteTimeoutMs);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    return socket.bytesToWrite() == 0;
}

bool WaitForAcknowledgement(QLocalSocket& socket)
{
    QDeadlineTimer deadline(kHandledTimeoutMs);
    while (socket.bytesAvailable() < kAcknowledgement.size() && !deadline.hasExpired())
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
    return socket.read(kAcknowledgement.size()) == kAcknowledgement;
}

} // namespace

WindowPresence::WindowPresence(const QString& title, QObject* parent)
    : QObject(parent), title_(title), server_(new QLocalServer(this)),
      listenCheck_(new QTimer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &WindowPresence::acceptConnections);
    connect(listenCheck_, &QTimer::timeout, this, &WindowPresence::listenAgainIfLost);
    listenCheck_->start(kListenCheckMs);
    startListening();
}

WindowPresence::~WindowPresence()
{
    stopListening();
}

bool WindowPresence::isListening() const
{
    return server_->isListening();
}

QString WindowPresence::refusal() const
{
    return refusal_;
}

QString WindowPresence::title() const
{
    return title_;
}

void WindowPresence::setTitle(const QString& title)
{
    if (title == title_ && isListening())
        return;
    stopListening();
    title_ = title;
    startListening();
    warnIfRefused();
}

void WindowPresence::SetRuntimeFolder(const QString& path)
{
    SetRuntimeFolderOverride(path);
}

void WindowPresence::startListening()
{
    refusal_.clear();
    const QString folder = RuntimeFolderPath();
    if (!CheckRuntimeFolder(folder, true, &refusal_))
        return;
    const QString path = SocketPathForTitle(title_);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        // A live holder answers; a file left by a crashed process does not and is removed.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.abort();
            holdsTitle_ = false;
            return;
        }
        QLocalServer::removeServer(path);
    }
    if (!server_->listen(path)) {
        refusal_ = QStringLiteral("Сокет связи программ \"") + QDir::toNativeSeparators(path) +
                   QStringLiteral("\" не создаётся (") + server_->errorString() +
                   QStringLiteral(")");
        return;
    }
    holdsTitle_ = true;
    QMutexLocker lock(&registryMutex);
    registry.insert(title_, this);
}

void WindowPresence::stopListening()
{
    holdsTitle_ = false;
    {
        QMutexLocker lock(&registryMutex);
        if (registry.value(title_) == this)
            registry.remove(title_);
    }
    // Closing removes the socket file, so the title vanishes at once.
    server_->close();
}

// Qt's server closes itself, socket file and all, when accept() fails (as it does when the
// process is out of file descriptors) and says so by no signal. The title is taken up again
// here; meanwhile the programs see it as absent, as after a crash.
void WindowPresence::listenAgainIfLost()
{
    if (!holdsTitle_ || server_->isListening())
        return;
    qWarning("Window title \"%s\" lost its socket (%s); listening again", qUtf8Printable(title_),
             qUtf8Printable(server_->errorString()));
    startListening();
    warnIfRefused();
}

// The program's start tells a refusal itself (refusal()); later ones only go to the log.
void WindowPresence::warnIfRefused() const
{
    if (!refusal_.isEmpty())
        qWarning("Window title \"%s\" not registered: %s", qUtf8Printable(title_),
                 qUtf8Printable(refusal_));
}

void WindowPresence::keepConnection(QLocalSocket* socket)
{
    connections_.removeIf([](const QPointer<QLocalSocket>& open) {
        return !open || open->state() != QLocalSocket::ConnectedState;
    });
    while (connections_.size() >= kMaxConnections) {
        QLocalSocket* oldest = connections_.takeFirst();
        oldest->abort();
        oldest->deleteLater();
    }
    connections_.append(socket);
}

void WindowPresence::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!SocketPeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        keepConnection(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readDatagram(socket); });
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readDatagram(socket);
    }
}

void WindowPresence::readDatagram(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < kDatagramSize && socket->state() == QLocalSocket::ConnectedState)
        return; // the rest is still on its way
    const std::optional<quint32> message = DecodeDatagram(socket->readAll());
    if (!message) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The message is handled from the event loop, never inside the socket's own signal:
    // a handler may let pending messages run for a long time (the workstation does while
    // it raises alarms), and meanwhile the peer hangs up and the socket is deleted, which
    // the socket's signal code, still on the stack beneath the handler, cannot survive.
    QPointer<QLocalSocket> peer(socket);
    QMetaObject::invokeMethod(
        this,
        [this, peer, m = *message] {
            deliver(m);
            // The handler may have renamed or even destroyed this object; the socket dies
            // with it. A sender still waiting learns that its message was handled.
            if (peer && peer->state() == QLocalSocket::ConnectedState) {
                peer->write(kAcknowledgement);
                peer->disconnectFromServer();
            }
        },
        Qt::QueuedConnection);
}

void WindowPresence::deliver(quint32 message)
{
    if (IsDeliveredMessage(message))
        Q_EMIT messageReceived(message);
}

bool WindowExists(const QString& title)
{
    return ConnectToTitle(title) != nullptr;
}

void PostWindowMessage(const QString& title, quint32 message)
{
    if (const std::unique_ptr<QLocalSocket> socket = ConnectToTitle(title)) {
        WriteDatagram(*socket, message);
        socket->disconnectFromServer();
    }
}

bool SendWindowMessage(const QString& title, quint32 message)
{
    if (WindowPresence* own = ListenerInThisThread(title)) {
        own->deliver(message);
        return true;
    }
    const std::unique_ptr<QLocalSocket> socket = ConnectToTitle(title);
    if (!socket || !WriteDatagram(*socket, message))
        return false;
    WaitForAcknowledgement(*socket);
    socket->disconnectFromServer();
    return true;
}

} // namespace platform
