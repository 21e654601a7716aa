/*
 * Runs 1-Wire over a serial port, one character per time slot. ByteSlots and ByteOfEchoes convert
 * bytes to slots and echoes back, slots sends characters and collects as many echoes, and reset
 * drops to 9600 bit/s for the reset pulse. Open configures a raw port and keeps it only if a reset
 * echoes. Transaction resets, sends the request's slots and then read slots, and decodes the
 * reply. Search repeats reset passes, steering by lastBranch.
 */
#include "link/touchmemory/PassiveSerialDriver.h"

#include "link/touchmemory/TouchMemoryErrors.h"
#include "platform/SerialDevice.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace touchmemory {

namespace {

constexpr quint8 kResetCharacter = 0xF0;
constexpr quint8 kOneSlot = 0xFF;
constexpr quint8 kZeroSlot = 0x00;
constexpr quint8 kSearchRom = 0xF0;
constexpr int kMaxDevices = 32;

} // namespace

QByteArray ByteSlots(quint8 byte)
{
    QByteArray out;
    for (int bit = 0; bit < 8; ++bit)
        out += char((byte >> bit) & 1 ? kOneSlot : kZeroSlot);
    return out;
}

quint8 ByteOfEchoes(const QByteArray& echoes, int from)
{
    quint8 byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (quint8(echoes[from + bit]) == kOneSlot)
            byte |= quint8(1 << bit);
    return byte;
}

PassiveSerialDriver::~PassiveSerialDriver()
{
    Close();
}

int PassiveSerialDriver::Open(int adapterType, int port)
{
    // Closing first means reopening never leaves an old descriptor open.
    Close();
    if (adapterType != kPassiveSerialAdapter)
        return tmeNoAdapter;
    // With %1, port n maps to n-1: port 1 and the default give /dev/ttyS0.
    const QString device =
        PortDevice.contains(QStringLiteral("%1"))
            ? QString(PortDevice).replace(QStringLiteral("%1"), QString::number(port - 1))
            : PortDevice;
    fd_ = platform::OpenSerialDevice(device);
    if (fd_ < 0)
        return tmePortInit;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        Close();
        return tmePortInit;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores modem lines and CREAD enables receiving, which the echoes need.
    tio.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0 || !setSpeed(115200)) {
        Close();
        return tmePortInit;
    }
    bool presence = false;
    // presence is not checked, so an adapter with an empty line still opens.
    const int result = reset(&presence);
    if (result != tmeNone)
        Close();
    return result;
}

void PassiveSerialDriver::Close()
{
    if (fd_ < 0)
        return;
    platform::CloseSerialDevice(fd_);
    fd_ = -1;
}

bool PassiveSerialDriver::setSpeed(int bitsPerSecond)
{
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        return false;
    // Any rate but 9600 selects 115200.
    const speed_t code = bitsPerSecond == 9600 ? B9600 : B115200;
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    // TCSADRAIN waits for pending output before the rate changes.
    return ::tcsetattr(fd_, TCSADRAIN, &tio) == 0;
}

bool PassiveSerialDriver::slots(const QByteArray& out, QByteArray& echoes)
{
    echoes.clear();
    qsizetype written = 0;
    while (echoes.size() < out.size()) {
        // Output is polled only while characters remain, so writing and reading echoes interleave.
        pollfd p{fd_, short(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
        const int n = ::poll(&p, 1, EchoTimeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A timeout or poll error ends the exchange with false.
        if (n <= 0)
            return false;
        if ((p.revents & POLLOUT) && written < out.size()) {
            const ssize_t w = ::write(fd_, out.constData() + written, size_t(out.size() - written));
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            // A write failing with EAGAIN or EINTR counts as zero written.
            written += qMax<ssize_t>(w, 0);
        }
        if (p.revents & POLLIN) {
            char chunk[256];
            const ssize_t r = ::read(
                fd_, chunk, size_t(qMin<qsizetype>(sizeof chunk, out.size() - echoes.size())));
            if (r < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (r > 0)
                echoes.append(chunk, r);
        }
        // Error or hangup fails only when no data came with it.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL) && !(p.revents & POLLIN))
            return false;
    }
    return true;
}

int PassiveSerialDriver::reset(bool* presence)
{
    if (fd_ < 0)
        return tmeNoAdapter;
    ::tcflush(fd_, TCIFLUSH);
    QByteArray echo;
    const bool answered = setSpeed(9600) && slots(QByteArray(1, char(kResetCharacter)), echo);
    // The rate is restored even when the reset failed.
    setSpeed(115200);
    if (!answered)
        return tmeNoAdapter;
    *presence = quint8(echo[0]) != kResetCharacter;
    return tmeNone;
}

int PassiveSerialDriver::Transaction(const QByteArray& send, QByteArray& received)
{
    bool presence = false;
    if (const int result = reset(&presence))
        return result;
    if (!presence)
        return tmeReadWrite;
    QByteArray out;
    for (char byte : send)
        out += ByteSlots(quint8(byte));
    // Each reply byte takes eight 0xFF read slots.
    out += QByteArray(received.size() * 8, char(kOneSlot));
    QByteArray echoes;
    if (!slots(out, echoes))
        return tmeReadWrite;
    // Skips the request's own echoes; e.g. a 12-byte send puts the reply at echo 96.
    const int from = int(send.size()) * 8;
    for (int i = 0; i < received.size(); ++i)
        received[i] = char(ByteOfEchoes(echoes, from + 8 * i));
    return tmeNone;
}

// The line's search: each pass walks the 64 ROM bits, where all remaining devices agree
// taking their bit, where they differ taking the branch the previous passes have not
// finished yet, until no untried branch is left.
int PassiveSerialDriver::Search(QByteArray& romCodes)
{
    romCodes.clear();
    int lastBranch = -1;
    QByteArray rom(8, '\0');
    do {
        bool presence = false;
        if (const int result = reset(&presence))
            return result;
        // An empty line is a successful search with no ROMs.
        if (!presence)
            return tmeNone;
        QByteArray echoes;
        if (!slots(ByteSlots(kSearchRom), echoes))
            return tmeReadWrite;
        int branch = -1;
        for (int bit = 0; bit < 64; ++bit) {
            if (!slots(QByteArray(2, char(kOneSlot)), echoes))
                return tmeReadWrite;
            // Each bit takes two read slots: the bit, then its complement, combined over all
            // devices.
            const bool one = quint8(echoes[0]) == kOneSlot;
            const bool zero = quint8(echoes[1]) == kOneSlot; // the complement bit
            if (one && zero)
                return tmeNone; // nobody answered: the line changed under the search
            bool direction = one;
            if (!one && !zero) {
                const bool previous = (quint8(rom[bit / 8]) >> (bit % 8)) & 1;
                // On a conflict, bits before lastBranch repeat the previous ROM, lastBranch takes
                // 1, later bits take 0; each conflict taken as 0 becomes the new branch.
                direction = bit < lastBranch ? previous : bit == lastBranch;
                if (!direction)
                    branch = bit;
            }
            rom[bit / 8] = char(direction ? (quint8(rom[bit / 8]) | (1 << (bit % 8)))
                                          : (quint8(rom[bit / 8]) & ~(1 << (bit % 8))));
            // Writing the chosen bit keeps in the search only devices whose ROM has it.
            if (!slots(QByteArray(1, char(direction ? kOneSlot : kZeroSlot)), echoes))
                return tmeReadWrite;
        }
        romCodes += rom;
        lastBranch = branch;
    } while (lastBranch >= 0 && romCodes.size() < 8 * kMaxDevices);
    return tmeNone;
}

} // namespace touchmemory
