/*
 * Emulates the far end of a passive serial 1-Wire adapter. A thread reads each character the port
 * writes to the pseudo-terminal master and writes back one echo per character. answer() takes 0xF0
 * as a reset and any other character as a time slot. deviceBit() gathers the master's bits into
 * bytes or puts device bits on the line, and byteComplete() moves through the ROM command, match
 * ROM, function, argument, reading, writing and search phases. Reads and writes reach the
 * in-memory bus through its Transaction call, which gets the bytes gathered since the reset.
 */
#include "OneWireLinePeer.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace touchmemory::test {

namespace {

constexpr quint8 kResetCharacter = 0xF0;
constexpr quint8 kPresenceEcho = 0xE0;
constexpr quint8 kOneSlot = 0xFF;

// Bits are taken least significant first within each byte: bit 9 gives bit 1 of byte 1.
bool romBit(const QByteArray& rom, int bit)
{
    return (quint8(rom[bit / 8]) >> (bit % 8)) & 1;
}

} // namespace

OneWireLinePeer::OneWireLinePeer(InMemoryOneWireBus& bus) : bus_(bus)
{
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    // On failure the device name stays empty and no thread runs; the test fixture asserts on that
    // name.
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        return;
    ::tcsetattr(master_, TCSANOW, &raw);
    slaveName_ = QString::fromLocal8Bit(name);
    // The pipe is how the destructor wakes the thread's poll(); if it cannot be made, no thread
    // starts.
    if (::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    bus_.Open(2, 1);
    thread_ = std::thread([this] { run(); });
}

OneWireLinePeer::~OneWireLinePeer()
{
    // One byte on the pipe makes fds[1] readable, which ends run() before the join.
    if (stop_[1] >= 0)
        (void)!::write(stop_[1], "x", 1);
    if (thread_.joinable())
        thread_.join();
    for (int fd : {stop_[0], stop_[1], slave_, master_})
        if (fd >= 0)
            ::close(fd);
}

void OneWireLinePeer::run()
{
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        unsigned char in[256];
        const ssize_t n = ::read(master_, in, sizeof in);
        if (n <= 0)
            continue;
        QByteArray echoes;
        // All echoes of one read are worked out before any delay, so the devices see the slots in
        // order.
        for (ssize_t i = 0; i < n; ++i)
            echoes += char(answer(in[i]));
        // The delay is taken once per read, so LateEchoes counts batches of echoes, not
        // characters.
        if (LateEchoes > 0) {
            --LateEchoes;
            std::this_thread::sleep_for(std::chrono::milliseconds(LateEchoMs));
        }
        // A silent peer still reads and moves its phases on; only the echoes are withheld.
        if (!Silent)
            (void)!::write(master_, echoes.constData(), size_t(echoes.size()));
    }
}

quint8 OneWireLinePeer::answer(quint8 slot)
{
    // A reset hands any pending write to the bus before starting afresh; presence echoes 0xE0 only
    // when the bus has devices, otherwise 0xF0 comes back unchanged.
    if (slot == kResetCharacter) {
        finishTransaction();
        phase_ = RomCommand;
        sent_.clear();
        byte_ = 0;
        bit_ = 0;
        return bus_.DeviceCount() > 0 ? kPresenceEcho : kResetCharacter;
    }
    const bool masterBit = slot == kOneSlot;
    const bool released = deviceBit(masterBit); // taken in whatever the master sends
    // A 0x00 slot always echoes 0x00; a 0xFF slot stays 0xFF only when the devices leave the line
    // high, such as a 1 bit in the reading phase.
    return masterBit && released ? kOneSlot : 0x00;
}

// What the devices put on the line in this slot (true: they leave it high), and the
// master's bit taken in.
bool OneWireLinePeer::deviceBit(bool masterBit)
{
    switch (phase_) {
    case Reading: {
        if (outputBit_ >= output_.size() * 8)
            return true;
        const bool bit = romBit(output_, outputBit_);
        ++outputBit_;
        return bit;
    }
    case Searching: {
        // Each ROM bit takes three slots. Step 0 gives the AND of the bit over the devices still
        // searching, step 1 the AND of its complements, and step 2 drops each device whose bit
        // differs from the master's. With both 0 and 1 present, steps 0 and 1 both read low.
        const int step = searchStep_;
        searchStep_ = (searchStep_ + 1) % 3;
        bool wired = true; // the line is low when any device pulls it
        for (int d = 0; d < bus_.DeviceCount(); ++d) {
            if (!searching_[size_t(d)])
                continue;
            const bool bit = romBit(bus_.DeviceAt(d).Rom, searchBit_);
            if (step == 0)
                wired = wired && bit;
            else if (step == 1)
                wired = wired && !bit;
            else if (bit != masterBit)
                searching_[size_t(d)] = false;
        }
        if (step == 2)
            ++searchBit_;
        return wired;
    }
    case Idle:
        return true;
    default:
        break;
    }
    // All other phases gather the master's bits into byte_, least significant first, while the
    // devices leave the line high.
    if (masterBit)
        byte_ |= quint8(1 << bit_);
    if (++bit_ == 8) {
        const quint8 complete = byte_;
        byte_ = 0;
        bit_ = 0;
        sent_ += char(complete);
        byteComplete(complete);
    }
    return true;
}

void OneWireLinePeer::byteComplete(quint8 byte)
{
    switch (phase_) {
    case RomCommand:
        // 0x55 expects eight ROM bytes next, and 0xF0 starts a search with every device taking
        // part. Any other ROM command leaves the peer idle until the next reset, gathering
        // nothing.
        if (byte == 0x55) {
            phase_ = MatchRom;
            argumentsLeft_ = 8;
        } else if (byte == 0xF0) {
            phase_ = Searching;
            searchBit_ = 0;
            searchStep_ = 0;
            searching_.assign(size_t(bus_.DeviceCount()), true);
        } else {
            phase_ = Idle;
        }
        break;
    case MatchRom:
        if (--argumentsLeft_ == 0)
            phase_ = Function;
        break;
    case Function:
        // 0xF0 and 0x55 take 2 and 3 argument bytes, 0xAA reads at once, and 0x0F gathers data
        // bytes until the next reset.
        if (byte == 0xF0) {
            phase_ = Arguments;
            argumentsLeft_ = 2;
            afterArguments_ = Reading;
        } else if (byte == 0xAA) {
            startReading();
        } else if (byte == 0x0F) {
            phase_ = Writing;
        } else if (byte == 0x55) {
            phase_ = Arguments;
            argumentsLeft_ = 3;
            afterArguments_ = Idle;
        } else {
            phase_ = Idle;
        }
        break;
    case Arguments:
        if (--argumentsLeft_ > 0)
            break;
        // After the three arguments of 0x55, the write goes to the bus at once, and the cleared
        // sent_ keeps the next reset from sending it again.
        if (afterArguments_ == Reading) {
            startReading();
        } else {
            finishTransaction();
            phase_ = Idle;
        }
        break;
    default:
        break;
    }
}

void OneWireLinePeer::startReading()
{
    // The whole transaction runs at once into an 8192-byte buffer; reading then sends it out bit
    // by bit and leaves the line high past its end.
    output_ = QByteArray(8192, '\0');
    bus_.Transaction(sent_, output_);
    sent_.clear();
    outputBit_ = 0;
    phase_ = Reading;
}

// A write (scratchpad or copy) takes effect with what was sent.
void OneWireLinePeer::finishTransaction()
{
    // Ten bytes are the 0x55 ROM command, the eight ROM bytes and a function byte, so shorter
    // sequences are never sent as writes.
    if ((phase_ == Writing || phase_ == Arguments || phase_ == Idle) && sent_.size() >= 10) {
        QByteArray none;
        bus_.Transaction(sent_, none);
    }
    sent_.clear();
}

} // namespace touchmemory::test
