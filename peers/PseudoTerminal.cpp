/*
 * Gives tests a raw pseudo-terminal pair at 9600 baud and reads from our end that always return.
 * ReadSome is the single wait-and-read step: it polls once and appends what one read() returns.
 * readExactly repeats it against one shared deadline, while readFrame waits longer for the first
 * byte and then ends the frame at the first gap longer than the pause.
 */
#include "peers/PseudoTerminal.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace peers {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already passed gives 0, so poll() checks once and returns at once instead of
    // blocking.
    return left > 0 ? int(left) : 0;
}

// Waits up to timeoutMs for bytes on fd and appends what is there (at most `room` bytes).
bool ReadSome(int fd, std::vector<uint8_t>& into, int room, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    // poll() gives 0 on a time-out and -1 on an error; revents can also report a hang-up or error
    // with no data, and none of these counts as data.
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
        return false;
    uint8_t chunk[512];
    // Never asks for more than the caller has room for or than the 512-byte chunk holds.
    const ssize_t n = ::read(fd, chunk, std::min<int>(room, sizeof chunk));
    if (n <= 0)
        return false;
    into.insert(into.end(), chunk, chunk + n);
    return true;
}

} // namespace

bool OpenRawPseudoTerminal(int& master, int& slave, std::string& slaveName)
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        // Both set to -1 so isOpen() is false and the destructor closes nothing.
        master = slave = -1;
        return false;
    }
    ::tcsetattr(master, TCSANOW, &raw);
    slaveName = name;
    return true;
}

PseudoTerminal::PseudoTerminal()
{
    // The result is not kept; callers learn of a failure through isOpen().
    OpenRawPseudoTerminal(master_, slave_, slaveName_);
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PseudoTerminal::write(const uint8_t* bytes, int length)
{
    int done = 0;
    while (done < length) {
        // write() may take only part of the bytes, so the loop resumes after what was taken.
        const ssize_t n = ::write(master_, bytes + done, length - done);
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

std::vector<uint8_t> PseudoTerminal::readExactly(int length, int timeoutMs)
{
    std::vector<uint8_t> bytes;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (int(bytes.size()) < length) {
        // Each wait gets only what is left of the one deadline, so the whole call lasts at most
        // about timeoutMs; a wait with nothing ends the loop early.
        if (!ReadSome(master_, bytes, length - int(bytes.size()), MillisecondsLeft(deadline)))
            break;
    }
    return bytes;
}

std::vector<uint8_t> PseudoTerminal::readFrame(int timeoutMs, int pauseMs)
{
    std::vector<uint8_t> bytes;
    if (!ReadSome(master_, bytes, 512, timeoutMs))
        return bytes;
    // Each further read waits only pauseMs, so a gap longer than that, or 512 bytes, ends the
    // frame.
    while (bytes.size() < 512 && ReadSome(master_, bytes, 512 - int(bytes.size()), pauseMs)) {
    }
    return bytes;
}

} // namespace peers
