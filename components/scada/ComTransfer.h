#pragma once
// One overlapped transfer of a whole buffer on a serial port descriptor: a read that
// ends when the buffer is full, or a write that ends when all of it is written. It runs
// on a thread of its own; Cancel stops it and waits for it, so that nothing of it is
// left running once Cancel returns.

#include <QByteArray>
#include <atomic>
#include <functional>
#include <thread>

namespace scada {

class ComTransfer
{
public:
    enum Kind
    {
        Read,
        Write
    };

    // Starts reading `size` bytes, or writing `data`, on fd (not owned). `finished`, when
    // given, runs on the transfer's thread once the transfer ends by itself.
    ComTransfer(int fd, Kind kind, int size, const QByteArray& data,
                std::function<void()> finished = {});
    ~ComTransfer();
    ComTransfer(const ComTransfer&) = delete;
    ComTransfer& operator=(const ComTransfer&) = delete;

    Kind TransferKind() const { return kind_; }
    // No longer pending: complete, failed or cancelled.
    bool Done() const { return done_.load(); }
    // Once done: the bytes moved, the bytes read, and errno of a failure (0 when none).
    int Count() const { return count_.load(); }
    QByteArray Data() const;
    int Error() const { return error_.load(); }

    void Cancel();

private:
    void run();
    bool waitFor(short events);

    int fd_;
    Kind kind_;
    QByteArray buffer_;
    std::function<void()> finished_;
    int wake_[2] = {-1, -1}; // a pipe whose reading end wakes the thread to stop
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> count_{0};
    std::atomic<int> error_{0};
    std::thread thread_;
};

} // namespace scada
