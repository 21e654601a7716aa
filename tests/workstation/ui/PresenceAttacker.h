#pragma once
// Attacks on the programs' presence sockets with raw local sockets, as a hostile or
// broken process would make them: a post from another user, a flood of datagrams, a
// datagram cut in half and left hanging, bytes that are no datagram at all.

#include <QString>
#include <optional>

namespace wstest {

// What a process of another user achieved against a title.
enum class ForeignPost
{
    Refused,   // it could not even connect (the folder or the socket keeps it out)
    Dropped,   // it connected, but the program hung up without acknowledging
    Delivered, // the program acknowledged the message: the attack worked
};

// Forks a child that becomes `uid` (root only) and posts `message` to the title's socket.
// Nothing when the child could not be made or could not become that user.
std::optional<ForeignPost> PostAsUser(const QString& title, quint32 message, uid_t uid);

// Posts `count` datagrams of `message`, one connection each, without waiting for any
// acknowledgement; returns how many were written.
int FloodTitle(const QString& title, quint32 message, int count);

// A connection that stays open after writing `bytes`; closed by Close() or at the end.
class HangingConnection
{
public:
    HangingConnection(const QString& title, const QByteArray& bytes);
    ~HangingConnection() { Close(); }
    HangingConnection(const HangingConnection&) = delete;
    HangingConnection& operator=(const HangingConnection&) = delete;
    bool Connected() const { return fd_ >= 0; }
    void Close();

private:
    int fd_ = -1;
};

// One whole datagram of the presence protocol.
QByteArray PresenceDatagram(quint32 message);

} // namespace wstest
