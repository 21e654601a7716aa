/*
 * Moves a whole buffer over a descriptor on a thread of its own. The thread waits with poll on the
 * descriptor and on a pipe, and writing a byte into the pipe is how Cancel wakes it. Progress
 * (count_), the errno and the done flag are atomics read by the owning thread. finished runs only
 * when the transfer ends without being cancelled. The destructor cancels first, so the thread
 * never outlives the object.
 */
#include "components/scada/ComTransfer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace scada {

ComTransfer::ComTransfer(int fd, Kind kind, int size, const QByteArray& data,
                         std::function<void()> finished)
    : fd_(fd), kind_(kind), buffer_(kind == Read ? QByteArray(qMax(size, 0), '\0') : data),
      finished_(std::move(finished))
{
    // Without the pipe there is no thread: the transfer is done at once with errno, and finished
    // never runs.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = errno;
        done_ = true;
        return;
    }
    // The thread starts last, after every member it uses has been set.
    thread_ = std::thread([this] { run(); });
}

ComTransfer::~ComTransfer()
{
    // The thread is joined before the pipe is closed, so it never polls a closed descriptor.
    Cancel();
    for (int end : wake_)
        if (end >= 0)
            ::close(end);
}

QByteArray ComTransfer::Data() const
{
    return done_ ? buffer_.left(count_) : QByteArray();
}

void ComTransfer::Cancel()
{
    cancelled_ = true;
    if (wake_[1] >= 0)
        (void)!::write(wake_[1], "x", 1);
    if (thread_.joinable())
        thread_.join();
    // done_ is set here too, covering a thread that never started or was stopped.
    done_ = true;
}

// Waits until fd is ready for `events`; false when cancelled or on an error.
bool ComTransfer::waitFor(short events)
{
    pollfd fds[2] = {{fd_, events, 0}, {wake_[0], POLLIN, 0}};
    while (!cancelled_) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            return false;
        }
        // Any event on the pipe means Cancel was called.
        if (fds[1].revents)
            return false;
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            error_ = EIO;
            return false;
        }
        if (fds[0].revents)
            return true;
    }
    return false;
}

void ComTransfer::run()
{
    const int size = int(buffer_.size());
    int moved = 0;
    // A size of 0 ends at once, and the transfer is reported as finished with a count of 0.
    while (moved < size && !cancelled_) {
        if (!waitFor(kind_ == Read ? POLLIN : POLLOUT))
            break;
        const ssize_t n = kind_ == Read
                              ? ::read(fd_, buffer_.data() + moved, size_t(size - moved))
                              : ::write(fd_, buffer_.constData() + moved, size_t(size - moved));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        if (n == 0 && kind_ == Read) {
            // The line hung up (the far end of a pseudo-terminal closed): POLLHUP would
            // wake us at once again, so wait a moment instead of spinning.
            pollfd wake{wake_[0], POLLIN, 0};
            ::poll(&wake, 1, 10);
            continue;
        }
        moved += int(n);
        // count_ grows after each chunk, so Count shows partial progress even for a transfer that
        // is cancelled or fails.
        count_ = moved;
    }
    // done_ is set before finished runs, so a completion that checks Done sees the transfer ended.
    const bool byItself = !cancelled_;
    done_ = true;
    if (byItself && finished_)
        finished_();
}

} // namespace scada
