/*
 * Simulates a 1-Wire line for tests. AddDevice builds each device's ROM and zeroed memory, and
 * Transaction routes match-ROM frames to answer, which updates that device's scratchpad and
 * memory. The public fault fields are used up inside these calls, and every frame is recorded in
 * sent_. AdvanceClock moves the clock registers held in device memory.
 */
#include "link/touchmemory/InMemoryOneWireBus.h"

#include "link/touchmemory/OneWireCommands.h"
#include "link/touchmemory/TouchMemoryErrors.h"
#include "link/touchmemory/TouchMemoryFamily.h"

#include <QtEndian>

namespace touchmemory {

namespace {

void addSeconds(QByteArray& memory, int address, quint32 seconds)
{
    // The +1 skips the fraction byte, so the 32-bit little-endian seconds are increased in place,
    // wrapping modulo 2^32.
    auto* p = reinterpret_cast<uchar*>(memory.data()) + address + 1;
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(p) + seconds, p);
}

} // namespace

InMemoryOneWireBus::InMemoryOneWireBus(int adapterType, int port)
    : adapterType_(adapterType), port_(port)
{}

int InMemoryOneWireBus::AddDevice(quint8 family, quint64 serial)
{
    Device device;
    device.Rom.resize(8);
    device.Rom[0] = char(family);
    // Bytes 1 to 6 take the low 48 bits of serial, lowest first; e.g. serial 0x0102 gives
    // Rom[1]=0x02, Rom[2]=0x01.
    for (int i = 1; i < 7; ++i)
        device.Rom[i] = char((serial >> (8 * (i - 1))) & 0xFF);
    device.Rom[7] = char(0xA5); // a check byte; the reader does not test it
    device.Memory = QByteArray(FamilyOf(family).RAMSize, '\0');
    devices_.push_back(device);
    return int(devices_.size()) - 1;
}

void InMemoryOneWireBus::AdvanceClock(quint32 seconds)
{
    for (Device& device : devices_) {
        // Only memory reaching past the interval timer's five bytes is advanced.
        if (device.Memory.size() <= kIntervalTimer + 4)
            continue;
        const quint8 control = quint8(device.Memory[kControlRegister]);
        // A stopped oscillator freezes both counters.
        if (!(control & kOscillatorBit))
            continue;
        addSeconds(device.Memory, kClock, seconds);
        if (!(control & kTimerStopBit))
            addSeconds(device.Memory, kIntervalTimer, seconds);
    }
}

int InMemoryOneWireBus::Open(int adapterType, int port)
{
    if (adapterType != adapterType_ || port != port_)
        return tmeNoAdapter;
    // Only tmeNone or tmeBusy opens the line; busy opens it but is still returned.
    if (OpenAnswer != tmeNone && OpenAnswer != tmeBusy)
        return OpenAnswer;
    open_ = true;
    ++openCount_;
    return OpenAnswer;
}

void InMemoryOneWireBus::Close()
{
    // Only closes of an open line are counted.
    if (open_)
        ++closeCount_;
    open_ = false;
}

int InMemoryOneWireBus::Search(QByteArray& romCodes)
{
    romCodes.clear();
    if (!open_)
        return tmeReadWrite;
    for (const Device& device : devices_)
        if (romCodes.size() < 256)
            romCodes += device.Rom;
    return tmeNone;
}

InMemoryOneWireBus::Device* InMemoryOneWireBus::matched(const QByteArray& send)
{
    // A match needs 10 bytes (kMatchRom, 8 ROM bytes, a command).
    if (send.size() < 10 || quint8(send[0]) != kMatchRom)
        return nullptr;
    for (Device& device : devices_)
        if (send.mid(1, 8) == device.Rom)
            return &device;
    return nullptr;
}

int InMemoryOneWireBus::Transaction(const QByteArray& send, QByteArray& received)
{
    // Logged before any check, so frames to a closed or failing line appear too.
    sent_.append(send);
    // The reply keeps its size and reads all 0xFF unless a matched device overwrites it.
    received.fill('\xFF'); // an idle line reads as ones
    if (!open_)
        return tmeReadWrite;
    if (FailTransactions > 0) {
        --FailTransactions;
        return tmeReadWrite;
    }
    if (Device* device = matched(send))
        answer(*device, send, received);
    // An unmatched ROM still succeeds with the idle reply.
    return tmeNone;
}

void InMemoryOneWireBus::answer(Device& device, const QByteArray& send, QByteArray& received)
{
    const quint8 command = quint8(send[9]);
    const auto address = [&send] {
        return send.size() >= 12 ? int(quint8(send[10])) | (int(quint8(send[11])) << 8) : -1;
    };
    switch (command) {
    case kReadMemory: {
        const int from = address();
        // Bytes past the end of memory stay 0xFF.
        for (int i = 0; from >= 0 && i < received.size() && from + i < device.Memory.size(); ++i)
            received[i] = device.Memory[from + i];
        break;
    }
    case kWriteScratchpad: {
        const int to = address();
        if (to < 0)
            break;
        const QByteArray data = send.mid(12);
        // A write stays in one 32-byte page: e.g. address 0x21 with 40 bytes gives offset 1, count
        // 31, ending offset 31.
        const int offset = to % 32;
        const int count = qMin<int>(int(data.size()), 32 - offset);
        device.TargetAddress = to;
        device.EndingOffset = quint8(offset + count - 1);
        for (int i = 0; i < count; ++i)
            device.Scratchpad[offset + i] = data[i];
        break;
    }
    case kReadScratchpad: {
        QByteArray reply;
        reply += char(device.TargetAddress & 0xFF);
        reply += char(device.TargetAddress >> 8);
        reply += char(device.EndingOffset);
        reply += device.Scratchpad.mid(device.TargetAddress % 32,
                                       device.EndingOffset - device.TargetAddress % 32 + 1);
        if (GarbleScratchpadReads > 0 && reply.size() > 3) {
            --GarbleScratchpadReads;
            // Inverting the first data byte makes the reader's comparison fail.
            reply[3] = char(~quint8(reply[3]));
        }
        for (int i = 0; i < received.size() && i < reply.size(); ++i)
            received[i] = reply[i];
        break;
    }
    case kCopyScratchpad: {
        const QByteArray authorisation = send.mid(10, 3);
        // Copy needs exactly the three bytes the scratchpad read returned.
        const bool authorised = authorisation.size() == 3 &&
                                quint8(authorisation[0]) == (device.TargetAddress & 0xFF) &&
                                quint8(authorisation[1]) == (device.TargetAddress >> 8) &&
                                quint8(authorisation[2]) == device.EndingOffset;
        if (!authorised || IgnoreCopy)
            break;
        const int offset = device.TargetAddress % 32;
        for (int i = offset; i <= device.EndingOffset; ++i) {
            // Only offsets written last are copied to the page; bytes beyond memory are skipped.
            const int at = device.TargetAddress - offset + i;
            if (at < device.Memory.size())
                device.Memory[at] = device.Scratchpad[i];
        }
        break;
    }
    default:
        break;
    }
}

} // namespace touchmemory
