#pragma once
// Two pseudo-terminal pairs joined by a relay thread, so that two programs that both
// open a serial device by name can talk: the port under test opens portName(), the peer
// opens peerName(). Requests pass at once; each reply (a burst of bytes ended by a short
// pause) passes, is corrupted, dropped or held, as the test says.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zuk::test {

class PtyRelay
{
public:
    enum class Reply
    {
        Pass,
        Corrupt, // last byte (a CRC byte) flipped
        Drop,
        Hold, // kept until releaseHeld()
    };

    PtyRelay();
    ~PtyRelay();
    PtyRelay(const PtyRelay&) = delete;
    PtyRelay& operator=(const PtyRelay&) = delete;

    bool isOpen() const { return open_; }
    const std::string& portName() const { return portName_; }
    const std::string& peerName() const { return peerName_; }

    // For the replies from now on.
    void setReplyAction(Reply action) { action_ = action; }
    // Writes the held replies to the port side; returns how many there were.
    int releaseHeld();
    int replies() const { return replies_; }

private:
    void run(std::stop_token stop);
    void finishReply(std::vector<char>& reply);

    int portMaster_ = -1, portSlave_ = -1;
    int peerMaster_ = -1, peerSlave_ = -1;
    int wake_ = -1;
    std::string portName_, peerName_;
    bool open_ = false;
    std::atomic<Reply> action_{Reply::Pass};
    std::atomic<int> replies_{0};
    std::mutex heldMutex_;
    std::vector<std::vector<char>> held_;
    std::jthread thread_;
};

} // namespace zuk::test
