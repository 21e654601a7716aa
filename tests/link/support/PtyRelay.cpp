/*
 * Runs one relay thread between the masters of two raw pseudo-terminal pairs. Bytes from the port
 * side go straight to the peer. Bytes from the peer gather into a reply that ends once no more
 * arrive for kReplyPauseMs, and finishReply then applies the current action. Held replies wait
 * under heldMutex_ until releaseHeld writes them out. An eventfd wakes the thread's poll() so that
 * the destructor can stop it.
 */
#include "link/support/PtyRelay.h"

#include "peers/PseudoTerminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace zuk::test {

namespace {

// The pause that ends a reply burst.
constexpr int kReplyPauseMs = 5;

void WriteAll(int fd, const char* bytes, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        // A failed or zero write ends the loop, so the rest of the bytes are dropped rather than
        // retried.
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

} // namespace

PtyRelay::PtyRelay()
{
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    // The second pair is opened only if the eventfd and the first pair succeeded, and the thread
    // starts only when all three did.
    open_ = wake_ >= 0 && peers::OpenRawPseudoTerminal(portMaster_, portSlave_, portName_) &&
            peers::OpenRawPseudoTerminal(peerMaster_, peerSlave_, peerName_);
    if (open_)
        thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

PtyRelay::~PtyRelay()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        // request_stop alone would not wake a poll() with no time-out; the eventfd write makes
        // fds[0] readable so run() breaks.
        const uint64_t one = 1;
        (void)::write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {portSlave_, portMaster_, peerSlave_, peerMaster_, wake_})
        if (fd >= 0)
            ::close(fd);
}

int PtyRelay::releaseHeld()
{
    std::lock_guard lock(heldMutex_);
    const int n = int(held_.size());
    for (const std::vector<char>& reply : held_)
        WriteAll(portMaster_, reply.data(), reply.size());
    held_.clear();
    return n;
}

void PtyRelay::finishReply(std::vector<char>& reply)
{
    ++replies_;
    switch (action_.load()) {
    case Reply::Pass:
        WriteAll(portMaster_, reply.data(), reply.size());
        break;
    case Reply::Corrupt:
        // The reply is not empty here: a time-out can only happen while a reply is gathering,
        // because poll() waits without limit otherwise.
        reply.back() = char(reply.back() ^ 0x5A);
        WriteAll(portMaster_, reply.data(), reply.size());
        break;
    case Reply::Drop:
        break;
    case Reply::Hold: {
        std::lock_guard lock(heldMutex_);
        held_.push_back(reply);
        break;
    }
    }
    reply.clear();
}

void PtyRelay::run(std::stop_token stop)
{
    std::vector<char> reply;
    char chunk[512];
    while (!stop.stop_requested()) {
        pollfd fds[3] = {{wake_, POLLIN, 0}, {portMaster_, POLLIN, 0}, {peerMaster_, POLLIN, 0}};
        // With no reply gathering, poll() waits without limit; once peer bytes have arrived, 5 ms
        // of silence ends the reply.
        const int r = ::poll(fds, 3, reply.empty() ? -1 : kReplyPauseMs);
        if (r < 0)
            continue;
        if (fds[0].revents)
            break;
        if (r == 0) {
            finishReply(reply);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(portMaster_, chunk, sizeof chunk);
            if (n > 0)
                WriteAll(peerMaster_, chunk, size_t(n));
        }
        if (fds[2].revents & POLLIN) {
            const ssize_t n = ::read(peerMaster_, chunk, sizeof chunk);
            if (n > 0)
                reply.insert(reply.end(), chunk, chunk + n);
        }
    }
}

} // namespace zuk::test
