/*
 * Checks the peer-credential helpers. PeerAllowed accepts a peer only when its user id equals ours
 * exactly, so root passes only to root. SocketPeerUid asks the kernel for the user at the other
 * end of a Unix socket, and SocketPeerIsSameUser combines the two checks. An invalid descriptor or
 * a pipe yields no user and is refused.
 */
#include "platform/PeerCredentials.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace platform;

TEST(PeerCredentials, OnlyOurOwnUserIsAllowed)
{
    struct Case
    {
        uid_t peer, self;
        bool allowed;
    } cases[] = {
        {1000, 1000, true}, {0, 0, true},     {1001, 1000, false},
        {0, 1000, false},   {1000, 0, false}, {65534, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerAllowed(c.peer, c.self), c.allowed) << c.peer << " -> " << c.self;
}

TEST(PeerCredentials, KernelReportsOurUserForOurOwnSocket)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(SocketPeerUid(pair[0]), ::geteuid());
    EXPECT_TRUE(SocketPeerIsSameUser(pair[1]));
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(PeerCredentials, NoSocketIsNoPeer)
{
    EXPECT_EQ(SocketPeerUid(-1), std::nullopt);
    EXPECT_FALSE(SocketPeerIsSameUser(-1));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_FALSE(SocketPeerIsSameUser(pipeEnds[0])) << "a pipe has no peer credentials";
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

} // namespace
