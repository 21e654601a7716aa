#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <optional>
#include <sys/types.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX
// Whether a local peer may talk to us: only processes of our own user may.
bool PeerAllowed(uid_t peer, uid_t self);

// The user at the other end of a connected local socket, as the kernel reports it.
std::optional<uid_t> SocketPeerUid(qintptr descriptor);
#endif

// True when the process at the other end of the connected local socket runs as our user.
// Where the system cannot tell, the socket's own access rights are relied on.
bool SocketPeerIsSameUser(qintptr descriptor);

} // namespace platform
