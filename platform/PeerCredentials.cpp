/*
 * Asks the kernel which user owns the process at the other end of a connected local socket,
 * through SO_PEERCRED on Linux or getpeereid elsewhere, and accepts the peer only when that user
 * is our effective one; non-Unix builds accept every peer.
 */
#include "platform/PeerCredentials.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX

bool PeerAllowed(uid_t peer, uid_t self)
{
    return peer == self;
}

std::optional<uid_t> SocketPeerUid(qintptr descriptor)
{
    if (descriptor < 0)
        return std::nullopt;
#if defined(Q_OS_LINUX)
    struct ucred credentials
    {
    };
    socklen_t length = sizeof credentials;
    // A reply of any other size is treated as unknown, not trusted partially.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
#else
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(int(descriptor), &user, &group) != 0)
        return std::nullopt;
    return user;
#endif
}

bool SocketPeerIsSameUser(qintptr descriptor)
{
    const std::optional<uid_t> peer = SocketPeerUid(descriptor);
    // A peer whose user cannot be learned is refused.
    return peer && PeerAllowed(*peer, ::geteuid());
}

#else

bool SocketPeerIsSameUser(qintptr)
{
    return true;
}

#endif

} // namespace platform
