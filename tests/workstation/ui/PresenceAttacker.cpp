/*
 * Connects to the local socket that a presence listens on for a window title and sends it
 * eight-byte messages: "ZUKM" followed by a little-endian 32-bit code. PostAsUser sends one
 * message from a forked child running under another user id, and turns the child's exit code into
 * refused, dropped or delivered. Delivered needs a "ZUKA" reply within three seconds. FloodTitle
 * sends the same message many times, each on a fresh connection. HangingConnection keeps one
 * connection open until Close, which it calls itself when its first send is short.
 */
#include "PresenceAttacker.h"

#include "platform/RuntimeFolder.h"

#include <QtEndian>
#include <cerrno>
#include <cstring>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wstest {

namespace {

// A connected local socket to the path, or -1.
int ConnectTo(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero from the zero-initialised address, so a path that
    // would fill the whole array is refused instead of cut short.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray SocketPath(const QString& title)
{
    return platform::SocketPathForTitle(title).toLocal8Bit();
}

// Child exit codes of PostAsUser.
constexpr int kChildRefused = 10;
constexpr int kChildDropped = 11;
constexpr int kChildDelivered = 12;
constexpr int kChildNoUser = 13;

} // namespace

QByteArray PresenceDatagram(quint32 message)
{
    QByteArray datagram("ZUKM");
    // Bytes 4 to 7 hold the message in little-endian order: message 1 gives "ZUKM" 01 00 00 00.
    datagram.resize(8);
    qToLittleEndian<quint32>(message, datagram.data() + 4);
    return datagram;
}

std::optional<ForeignPost> PostAsUser(const QString& title, quint32 message, uid_t uid)
{
    // Everything the child needs is made before the fork: it only makes system calls.
    const QByteArray path = SocketPath(title);
    const QByteArray datagram = PresenceDatagram(message);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // Groups are dropped first because after setuid the process can no longer change them. The
        // group id is set to the same number as the user id. Any failure exits with kChildNoUser.
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(kChildNoUser);
        const int fd = ConnectTo(path);
        if (fd < 0)
            ::_exit(kChildRefused);
        // The program may hang up before the datagram is out: that is a drop, not a signal.
        if (::send(fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL) !=
            datagram.size())
            ::_exit(kChildDropped);
        // The program acknowledges a message it handled; a dropped peer reads the end.
        pollfd p{fd, POLLIN, 0};
        char reply[4] = {};
        const bool acknowledged = ::poll(&p, 1, 3000) == 1 && ::read(fd, reply, 4) == 4 &&
                                  std::memcmp(reply, "ZUKA", 4) == 0;
        ::_exit(acknowledged ? kChildDelivered : kChildDropped);
    }
    int status = 0;
    // A child killed by a signal, or one exiting with kChildNoUser or any other unlisted code,
    // yields nullopt.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    switch (WEXITSTATUS(status)) {
    case kChildRefused:
        return ForeignPost::Refused;
    case kChildDropped:
        return ForeignPost::Dropped;
    case kChildDelivered:
        return ForeignPost::Delivered;
    default:
        return std::nullopt;
    }
}

int FloodTitle(const QString& title, quint32 message, int count)
{
    const QByteArray path = SocketPath(title);
    const QByteArray datagram = PresenceDatagram(message);
    int written = 0;
    // A refused connection is skipped, so the result can be below count.
    for (int i = 0; i < count; ++i) {
        const int fd = ConnectTo(path);
        if (fd < 0)
            continue;
        if (::send(fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL) ==
            datagram.size())
            ++written;
        ::close(fd);
    }
    return written;
}

HangingConnection::HangingConnection(const QString& title, const QByteArray& bytes)
    : fd_(ConnectTo(SocketPath(title)))
{
    // A short send closes the descriptor, leaving fd_ at -1.
    if (fd_ >= 0 &&
        ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        Close();
}

void HangingConnection::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes a second Close do nothing.
    fd_ = -1;
}

} // namespace wstest
