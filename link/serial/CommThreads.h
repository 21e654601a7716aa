#pragma once
// The serial port's two threads. The reader gathers bytes into blocks, a block ending
// at a pause of the line longer than the read time-out (or at 2048 bytes), and posts
// each block to the GUI thread; it also reports line errors and a line that went away.
// The writer takes blocks from its queue and writes each one completely. Both end when
// the close event is signalled, and end on their own after a failure they report as a
// hang-up request.

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace zuk {

// The largest block one read delivers.
constexpr int kReadBlockSize = 2048;

// What the threads share with the component; fixed while the port is open, except the
// read time-out (taken at each wait) and the input generation (see below).
struct CommLink
{
    int port = -1;
    // Signalled once, on close, and never reset: both threads wait on it.
    int closeEvent = -1;
    bool errorsAsText = false;
    std::atomic<uint32_t> readTimeout{40};

    // Every purge of the input starts a new generation. A read and the generation its
    // bytes belong to are taken under the lock, so bytes read before a purge are never
    // counted as read after it.
    std::mutex readLock;
    std::atomic<uint64_t> generation{0};

    // Counts the openings of the port: a hang-up reported by the threads of an earlier
    // opening is not about the port now open.
    std::atomic<uint64_t> session{0};

    // Posting to the GUI thread; called from the threads.
    std::function<void(const QByteArray& block, uint64_t generation)> postBlock;
    std::function<void()> postHangup;
    std::function<void(uint32_t errors)> postCommError;
};

// The last line error flags, written by a reader before it posts the comm error event.
uint32_t LastCommError();

class TReadThread
{
public:
    explicit TReadThread(CommLink& link) : link_(link) {}
    void Execute();

private:
    // false when the thread must end (a hang-up request has been posted).
    bool readAvailable(QByteArray& block, uint64_t& blockGeneration);
    void deliver(QByteArray& block, uint64_t blockGeneration);
    void checkLineErrors();
    void fail(int code, const QString& text);

    CommLink& link_;
    struct Counters
    {
        bool known = false;
        bool missing = false; // the terminal has no line counters
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    } counters_;
};

class TWriteThread
{
public:
    explicit TWriteThread(CommLink& link) : link_(link) {}
    ~TWriteThread();
    TWriteThread(const TWriteThread&) = delete;
    TWriteThread& operator=(const TWriteThread&) = delete;

    // The queue's wake-up event; false when it cannot be had.
    bool Create();
    // Writes a block: at once when nothing is queued or being written and the terminal
    // takes it all, else (what is left of it) through the queue. False once the thread
    // has ended.
    bool Post(QByteArray block);
    void Execute();

private:
    enum class Next
    {
        Go,
        End,
    };
    struct Pending
    {
        QByteArray bytes;
        bool started = false; // its first bytes have been written (and logged)
    };
    Next writeBlock(const QByteArray& block);
    bool closing() const;

    CommLink& link_;
    std::mutex mutex_;
    std::deque<Pending> queue_;
    int wake_ = -1;
    bool ended_ = false;
    bool writing_ = false;     // the thread holds a block taken from the queue
    bool nonBlocking_ = false; // the port never makes a write wait
};

} // namespace zuk
