/*
 * Runs the serial port's reader and writer loops over a shared CommLink. The reader polls the
 * close event and the port, gathers bytes into a block, and posts the block when a poll times out
 * or the block reaches kReadBlockSize. It also compares the kernel's line error counters between
 * calls and posts flags for those that changed. The writer drains a mutex-guarded deque and is
 * woken through an eventfd; Post may instead write straight from the caller's thread when the line
 * is idle. Both loops leave on the close event, and on other failures they post a hang-up first.
 */
#include "link/serial/CommThreads.h"

#include "link/serial/CommLine.h"
#include "link/serial/CommLog.h"
#include "platform/Cp1251.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

namespace zuk {

namespace {

std::atomic<uint32_t> g_lastCommError{0};

const QString kInvalidHandle =
    QStringLiteral("ERROR_INVALID_HANDLE, Возможно, Service Provider закрыл порт.");

// A zero timeout checks without waiting. The close event is never reset, so once this returns true
// it stays true.
bool Signalled(int eventFd)
{
    pollfd p{eventFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Writes what the terminal takes now: the count written. A full output buffer or an
// error ends it; the writer thread takes the rest and waits or reports.
qsizetype WriteWhatFits(int port, const QByteArray& block)
{
    qsizetype done = 0;
    while (done < block.size()) {
        // A zero count or an error other than EINTR ends the loop; a full non-blocking buffer
        // returns EAGAIN here.
        const ssize_t n = ::write(port, block.constData() + done, size_t(block.size() - done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    return done;
}

} // namespace

// Holds only the latest flags; each report from a reader overwrites them.
uint32_t LastCommError()
{
    return g_lastCommError.load();
}

// ---- reader

void TReadThread::Execute()
{
    checkLineErrors(); // the counts so far: only errors from now on are reported
    LogDebugInfo(QStringLiteral("Ожидание данных от COMM-соединения..."));
    QByteArray block;
    uint64_t blockGeneration = 0;
    for (;;) {
        // The close event comes first, so closing wins over data that is ready in the same poll.
        pollfd fds[2] = {{link_.closeEvent, POLLIN, 0}, {link_.port, POLLIN, 0}};
        // Idle: wait for the first byte as long as it takes; inside a block: a pause
        // longer than the read time-out ends it.
        const int timeout = block.isEmpty() ? -1 : int(link_.readTimeout.load());
        // Example: with ReadTimeout 40, bytes that arrive 50 ms apart end up in two separate
        // blocks.
        const int r = ::poll(fds, 2, timeout);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, QStringLiteral("Время ожидания чтения истекло: "));
            break;
        }
        if (fds[0].revents) {
            LogDebugInfo(QStringLiteral("Время выходить"));
            break;
        }
        // A zero result can only come while a block is held, because the idle wait is unbounded;
        // so this is the end of a block.
        if (r == 0) {
            deliver(block, blockGeneration);
            checkLineErrors();
            continue;
        }
        // POLLNVAL means the descriptor is no longer open. The thread ends without posting a
        // hang-up.
        if (fds[1].revents & POLLNVAL) {
            LogDebugInfo(kInvalidHandle);
            break;
        }
        // A false return means a hang-up has already been posted.
        if (!readAvailable(block, blockGeneration))
            break;
    }
    LogDebugInfo(QStringLiteral("Очередь чтения закрывается..."));
    ::tcflush(link_.port, TCIFLUSH);
}

bool TReadThread::readAvailable(QByteArray& block, uint64_t& blockGeneration)
{
    // The read is limited to the room left in the block, so a block never exceeds kReadBlockSize;
    // with 2000 bytes held, at most 48 more are read.
    char bytes[kReadBlockSize];
    ssize_t n = 0;
    uint64_t generation = 0;
    int error = 0;
    {
        // The read and the generation are taken together under readLock, so a purge made under the
        // same lock falls wholly before or wholly after these bytes.
        std::lock_guard lock(link_.readLock);
        n = ::read(link_.port, bytes, size_t(kReadBlockSize - block.size()));
        // errno is saved at once, before unlocking or any other call can change it.
        error = errno;
        generation = link_.generation.load();
    }
    if (n > 0) {
        // Bytes kept from before a purge are not part of what comes after it.
        if (!block.isEmpty() && generation != blockGeneration)
            block.clear();
        // A new block takes the generation of its first bytes, and that generation is posted with
        // it.
        if (block.isEmpty())
            blockGeneration = generation;
        block.append(bytes, int(n));
        // A full block is posted at once instead of waiting for a pause.
        if (block.size() >= kReadBlockSize)
            deliver(block, blockGeneration);
        checkLineErrors();
        return true;
    }
    if (n < 0 && (error == EAGAIN || error == EINTR)) {
        // Nothing to read after all; a line that has hung up would say so every time.
        pollfd p{link_.port, POLLIN, 0};
        // The port is still readable, or shows no hang-up or error, so the thread goes on; POLLHUP
        // alone leads to EIO.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLHUP | POLLERR)) || (p.revents & POLLIN))
            return true;
        error = EIO;
    }
    // End of file or a read error: the line has gone (a USB adapter pulled, the far end
    // of a pseudo-terminal closed).
    fail(n < 0 ? error : EIO, QStringLiteral("Непредвиденная ошибка ReadFile: "));
    return false;
}

void TReadThread::deliver(QByteArray& block, uint64_t blockGeneration)
{
    // Called at every timeout and after each full block; an empty block posts nothing.
    if (block.isEmpty())
        return;
    if (CommsLogOn())
        LogDebugInfo(QStringLiteral("Получены данные из порта ") +
                     QString::fromLatin1(block.toHex(' ').toUpper()));
    link_.postBlock(block, blockGeneration);
    block = QByteArray(); // the posted block belongs to its receiver
}

void TReadThread::checkLineErrors()
{
#ifdef __linux__
    // Once a terminal is found to have no counters, it is never asked again.
    if (counters_.missing)
        return;
    serial_icounter_struct ic{};
    if (::ioctl(link_.port, TIOCGICOUNT, &ic) != 0) {
        // A terminal without line counters (a pseudo-terminal) never gets them: it is
        // not asked again at every block.
        counters_.missing = errno == ENOTTY || errno == EINVAL;
        return;
    }
    const Counters now{true, false, ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
    const Counters before = counters_;
    counters_ = now;
    // The first successful read only records a baseline, so errors counted before the thread
    // started are not reported.
    if (!before.known)
        return;
    uint32_t flags = 0;
    // Any change sets the counter's flag; for example, parity going from 3 to 5 with the others
    // unchanged gives CE_RXPARITY (0x04).
    if (now.bufOverrun != before.bufOverrun)
        flags |= CE_RXOVER;
    if (now.overrun != before.overrun)
        flags |= CE_OVERRUN;
    if (now.parity != before.parity)
        flags |= CE_RXPARITY;
    if (now.frame != before.frame)
        flags |= CE_FRAME;
    if (now.brk != before.brk)
        flags |= CE_BREAK;
    if (flags == 0)
        return;
    // Stored before posting, so LastCommError already holds these flags when the event is handled.
    g_lastCommError.store(flags);
    link_.postCommError(flags);
    const QString text = CommErrorText(flags);
    // With errorsAsText the event text joins the received data, converted to CP1251 and tagged
    // with the current generation.
    if (link_.errorsAsText)
        link_.postBlock(platform::ToCp1251(text), link_.generation.load());
    else
        LogDebugInfo(text);
#endif
}

// Logs the error, then posts the hang-up; the caller then ends its loop.
void TReadThread::fail(int code, const QString& text)
{
    LogDebugLastError(code, text);
    link_.postHangup();
}

// ---- writer

TWriteThread::~TWriteThread()
{
    // Create may have failed to get the eventfd; only a valid one is closed.
    if (wake_ >= 0)
        ::close(wake_);
}

bool TWriteThread::Create()
{
    // Non-blocking, so draining it in Execute never waits.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int flags = ::fcntl(link_.port, F_GETFL);
    // Post writes directly only on a non-blocking port; a blocking write there could hold the
    // caller's thread.
    nonBlocking_ = flags >= 0 && (flags & O_NONBLOCK);
    return wake_ >= 0;
}

bool TWriteThread::Post(QByteArray block)
{
    {
        std::lock_guard lock(mutex_);
        // Blocks are refused once the thread has ended, or when the wake-up event could not be
        // created.
        if (ended_ || wake_ < 0)
            return false;
        // A request on an idle line goes out from the caller's thread: waking the writer
        // for every frame would cost more than writing it.
        Pending pending{std::move(block), false};
        // Writing directly only when nothing is queued and the thread holds no block keeps the
        // bytes in posting order.
        if (queue_.empty() && !writing_ && nonBlocking_ && !pending.bytes.isEmpty()) {
            LogDebugInfo(QStringLiteral("Запись в порт"));
            pending.started = true;
            // This runs under mutex_, so the thread cannot start a queued block until the direct
            // write is done.
            const qsizetype done = WriteWhatFits(link_.port, pending.bytes);
            if (done == pending.bytes.size())
                return true;
            // Example: of a 100-byte block the terminal takes 60; the last 40 are queued, marked
            // started so they are not logged again.
            pending.bytes.remove(0, done);
        }
        queue_.push_back(std::move(pending));
    }
    const uint64_t one = 1;
    // Each post adds 1 to the eventfd counter. A false return here still leaves the block queued.
    return ::write(wake_, &one, sizeof one) == sizeof one;
}

bool TWriteThread::closing() const
{
    return Signalled(link_.closeEvent);
}

void TWriteThread::Execute()
{
    for (;;) {
        Pending pending;
        bool have = false;
        {
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                pending = std::move(queue_.front());
                queue_.pop_front();
                have = true;
                // Set under the same lock as the pop, so Post sees the line as busy while this
                // block is being written.
                writing_ = true;
            }
        }
        if (have) {
            // Checked after taking a block, so a queued block is not written once closing has
            // begun.
            if (closing())
                break;
            if (!pending.started)
                LogDebugInfo(QStringLiteral("Запись в порт"));
            const Next next = writeBlock(pending.bytes);
            {
                std::lock_guard lock(mutex_);
                writing_ = false;
            }
            if (next == Next::End)
                break;
            continue;
        }
        // Reached only with an empty queue. A Post made after the unlock still leaves the eventfd
        // readable, so its wake-up is not lost.
        pollfd fds[2] = {{link_.closeEvent, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            LogDebugLastError(errno, QStringLiteral("Время ожидания записи истекло: "));
            link_.postHangup();
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            (void)::read(wake_, &count, sizeof count);
            continue;
        }
        // Any other result on the wake-up event, such as POLLERR, ends the thread with a hang-up.
        LogDebugInfo(QStringLiteral("Непредвиденное значение возврата из ожидания "));
        link_.postHangup();
        break;
    }
    {
        std::lock_guard lock(mutex_);
        // ended_ makes every later Post return false; blocks still queued are dropped.
        ended_ = true;
        writing_ = false;
        queue_.clear();
    }
    LogDebugInfo(QStringLiteral("Очередь записи закрывается"));
    ::tcflush(link_.port, TCOFLUSH);
}

TWriteThread::Next TWriteThread::writeBlock(const QByteArray& block)
{
    qsizetype done = 0;
    while (done < block.size()) {
        const ssize_t n =
            ::write(link_.port, block.constData() + done, size_t(block.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN is the only case that waits, here for the port to become writable or for the
        // close event.
        if (n < 0 && errno == EAGAIN) {
            // The output buffer is full: wait until it takes more, or for the close.
            pollfd fds[2] = {{link_.closeEvent, POLLIN, 0}, {link_.port, POLLOUT, 0}};
            const int r = ::poll(fds, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                LogDebugLastError(
                    errno, QStringLiteral("Непредвиденное значение при возврате из ожидания "));
                link_.postHangup();
                return Next::End;
            }
            if (fds[0].revents)
                return Next::End;
            // An error or hang-up without writability means the line is gone. With POLLOUT also
            // set, the write is retried and reports the error itself.
            if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(fds[1].revents & POLLOUT)) {
                LogDebugInfo(QStringLiteral("Ошибка записи в CommFile во время ожидания"));
                LogDebugInfo(QStringLiteral("Закрытие TAPI"));
                link_.postHangup();
                return Next::End;
            }
            continue;
        }
        // EBADF means the descriptor is no longer open. The thread ends without posting a hang-up.
        if (n < 0 && errno == EBADF) {
            LogDebugInfo(kInvalidHandle);
            return Next::End;
        }
        // A write returning 0 is reported as EIO.
        LogDebugLastError(n < 0 ? errno : EIO, QStringLiteral("Ошибка записи в CommFile"));
        LogDebugInfo(QStringLiteral("Закрытие TAPI"));
        link_.postHangup();
        return Next::End;
    }
    return Next::Go;
}

} // namespace zuk
