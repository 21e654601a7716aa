/*
 * Reads and writes memory and clock buttons through one shared driver. Readers on a port index
 * share a PortShare holding a use count and the tables of the last search. The driver opens when a
 * reader takes a port no reader holds, and closes when no port is in use. SetConnexion or
 * RegisterDevices must take the port first, and RegisterDevices fills the tables that every device
 * call indexes by onlineNo_. Writes go page by page through write, verified scratchpad read, copy
 * and read-back, and the clock methods build on reads and writes.
 */
#include "link/touchmemory/TouchMemory.h"

#include "link/touchmemory/OneWireCommands.h"
#include "link/touchmemory/TouchMemoryDriver.h"
#include "link/touchmemory/TouchMemoryFamily.h"

#include <QDateTime>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>

namespace touchmemory {

namespace {

constexpr int kPorts = 5;
constexpr int kMaxDevices = 32;
constexpr int kWriteTries = 4;

constexpr int kClockType = 1994;
constexpr double kUnixEpochDay = 25569.0; // 1970-01-01 as a day count

// What the readers of one port index share.
struct PortShare
{
    // DeviceCount and the tables are overwritten by each search on the port.
    int UseCount = 0;
    int DeviceCount = 0;
    std::array<QByteArray, kMaxDevices> Roms;
    std::array<TouchMemoryFamily, kMaxDevices> Families;
};

// Indexed by the Port field of TouchMemoryPort, which must stay below kPorts.
std::array<PortShare, kPorts> gPorts;
// Lets closeDriver send close only once.
bool gDriverOpen = false;

TouchMemoryDriver& driver()
{
    return CurrentTouchMemoryDriver();
}

void closeDriver()
{
    if (!gDriverOpen)
        return;
    QByteArray none;
    TMDriverCall(driver(), kDriverClose, {}, none);
    gDriverOpen = false;
}

bool anyPortInUse()
{
    for (const PortShare& share : gPorts)
        if (share.UseCount > 0)
            return true;
    return false;
}

QByteArray addressBytes(int address)
{
    QByteArray bytes;
    bytes += char(address & 0xFF);
    bytes += char((address >> 8) & 0xFF);
    return bytes;
}

// Seconds of a clock register (a fraction byte, then 32-bit seconds).
quint32 registerSeconds(const QByteArray& bytes)
{
    // Skips the fraction byte; bytes must hold five bytes.
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + 1);
}

QByteArray secondsBytes(quint32 seconds)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(seconds, reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

} // namespace

TouchMemoryPort PortOf(_TTMConnexion connexion)
{
    // Unknown connexions and tcNone give {0, 0}; e.g. tcTspCOM2 gives {2, 2}.
    switch (connexion) {
    case tcTspLPT:
        return {1, 1};
    case tcTspCOM1:
        return {1, 2};
    case tcTspCOM2:
        return {2, 2};
    case tcINT:
        return {0, 3};
    case tcDalCOM1:
        return {1, 4};
    case tcDalCOM2:
        return {2, 4};
    case tcDalLPT:
        return {1, 5};
    case tcDalCOM3:
        return {3, 4};
    case tcDalCOM4:
        return {4, 4};
    case tcNone:
    default:
        return {0, 0};
    }
}

int PortUseCount(int port)
{
    // Out-of-range ports report zero users instead of indexing past gPorts.
    return port >= 0 && port < kPorts ? gPorts[size_t(port)].UseCount : 0;
}

TTouchMemory::~TTouchMemory()
{
    releasePort();
}

int TTouchMemory::openDriver()
{
    // Any open session is closed before opening, so a new adapter replaces it.
    closeDriver();
    QByteArray input(4, '\0');
    auto* bytes = reinterpret_cast<uchar*>(input.data());
    qToLittleEndian<quint16>(quint16(port_.AdapterType), bytes);
    // Input is the adapter type then the port, each 16-bit little-endian.
    qToLittleEndian<quint16>(quint16(port_.Port), bytes + 2);
    QByteArray none;
    int result = TMDriverCall(driver(), kDriverOpen, input, none);
    // Busy still marks the driver open so it is closed later; it counts as success only for a
    // shared reader.
    if (result == tmeNone || result == tmeBusy)
        gDriverOpen = true;
    if (result == tmeBusy && shared_)
        result = tmeNone;
    return result;
}

void TTouchMemory::releasePort()
{
    if (!holdsPort_)
        return;
    holdsPort_ = false;
    // holdsPort_ keeps one reader from lowering the count twice.
    --gPorts[size_t(port_.Port)].UseCount;
    if (!anyPortInUse())
        closeDriver();
}

void TTouchMemory::SetConnexion(_TTMConnexion connexion)
{
    releasePort();
    connexion_ = connexion;
    port_ = PortOf(connexion);
    error_ = tmeNone;
    if (connexion == tcNone)
        return;
    // Only the first reader of a port opens the driver.
    if (gPorts[size_t(port_.Port)].UseCount == 0)
        error_ = openDriver();
    if (error_ == tmeNone) {
        holdsPort_ = true;
        ++gPorts[size_t(port_.Port)].UseCount;
    } else if (Loading) {
        connexion_ = tcNone;
        port_ = PortOf(tcNone);
    }
}

void TTouchMemory::SetShared(bool shared)
{
    shared_ = shared;
    // Re-running SetConnexion releases and retakes the port so the flag applies to the open.
    SetConnexion(connexion_);
}

int TTouchMemory::RegisterDevices()
{
    if (connexion_ == tcNone) {
        error_ = tmeNoAdapter;
        return 0;
    }
    // A failed reader, or one not holding its port, reopens the driver before searching.
    if (error_ != tmeNone || !holdsPort_) {
        error_ = openDriver();
        if (error_ != tmeNone)
            return 0;
        if (!holdsPort_) {
            holdsPort_ = true;
            ++gPorts[size_t(port_.Port)].UseCount;
        }
    }
    PortShare& share = gPorts[size_t(port_.Port)];
    QByteArray roms;
    error_ = TMDriverCall(driver(), kDriverSearch, {}, roms);
    // A failed search leaves no devices; more than 32 ROMs are cut to 32.
    share.DeviceCount = error_ == tmeNone ? qMin(int(roms.size()) / 8, kMaxDevices) : 0;
    for (int i = 0; i < share.DeviceCount; ++i) {
        share.Roms[size_t(i)] = roms.mid(8 * i, 8);
        share.Families[size_t(i)] = FamilyOf(quint8(roms[8 * i]));
    }
    // onlineNo_ outside the found devices sets tmeNoDevice, yet the count is returned.
    if (error_ == tmeNone && (onlineNo_ < 0 || onlineNo_ >= share.DeviceCount))
        error_ = tmeNoDevice;
    return share.DeviceCount;
}

bool TTouchMemory::deviceKnown() const
{
    return connexion_ != tcNone && onlineNo_ >= 0 &&
           onlineNo_ < gPorts[size_t(port_.Port)].DeviceCount;
}

quint64 TTouchMemory::SerialNo() const
{
    if (!deviceKnown())
        return 0;
    // Read little-endian, so the family byte is the lowest byte.
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(
        gPorts[size_t(port_.Port)].Roms[size_t(onlineNo_)].constData()));
}

int TTouchMemory::DeviceType() const
{
    return deviceKnown() ? gPorts[size_t(port_.Port)].Families[size_t(onlineNo_)].DeviceType : 0;
}

int TTouchMemory::RAMSize() const
{
    return deviceKnown() ? gPorts[size_t(port_.Port)].Families[size_t(onlineNo_)].RAMSize : 0;
}

QByteArray TTouchMemory::matchRom() const
{
    // onlineNo_ indexes the shared table, so callers check deviceKnown first.
    return char(kMatchRom) + gPorts[size_t(port_.Port)].Roms[size_t(onlineNo_)];
}

int TTouchMemory::transaction(const QByteArray& send, QByteArray& received)
{
    // Any driver error becomes tmeReadWrite.
    return TMDriverCall(driver(), kDriverTransaction, send, received) == tmeNone ? tmeNone
                                                                                 : tmeReadWrite;
}

int TTouchMemory::ReadDeviceRAM(char* buffer, int address, int length)
{
    if (!deviceKnown())
        return error_ = tmeNoDevice;
    // The address must fit the command's two bytes.
    if (address < 0 || address > 0xFFFF || length < 0)
        return error_ = tmeReadWrite;
    if (length == 0)
        return error_ = tmeNone;
    QByteArray received(length, '\0');
    error_ = transaction(matchRom() + char(kReadMemory) + addressBytes(address), received);
    // buffer is written only on success.
    if (error_ == tmeNone)
        std::memcpy(buffer, received.constData(), size_t(length));
    return error_;
}

int TTouchMemory::WriteDeviceRAM(const char* buffer, int address, int length)
{
    if (!deviceKnown())
        return error_ = tmeNoDevice;
    // A range the device does not hold is refused whole rather than cut short, so that
    // the caller never takes a partial write for a complete one.
    if (address < 0 || length < 0 || length > RAMSize() - address)
        return error_ = tmeReadWrite;
    while (length > 0) {
        // Splits at 32-byte pages: e.g. address 30, length 5 writes 2 bytes, then 3 at 32.
        const int part = qMin(length, 32 - address % 32);
        if ((error_ = writePart(buffer, address, part)) != tmeNone)
            return error_;
        buffer += part;
        address += part;
        length -= part;
    }
    return error_ = tmeNone;
}

int TTouchMemory::writePart(const char* data, int address, int part)
{
    const QByteArray bytes(data, part);
    QByteArray none;
    if (transaction(matchRom() + char(kWriteScratchpad) + addressBytes(address) + bytes, none))
        return tmeReadWrite;

    QByteArray authorisation;
    // Up to kWriteTries reads until the scratchpad reports the target, ending offset and data just
    // written; its first three bytes then authorise the copy.
    for (int attempt = 0; attempt < kWriteTries && authorisation.isEmpty(); ++attempt) {
        QByteArray scratchpad(35, '\0');
        if (transaction(matchRom() + char(kReadScratchpad), scratchpad))
            continue;
        const int target = int(quint8(scratchpad[0])) | (int(quint8(scratchpad[1])) << 8);
        const int endingOffset = quint8(scratchpad[2]);
        // E.g. address 0x21, part 3: target 0x21, ending offset 3, and 3 - 1 = part - 1.
        if (target == address && endingOffset - address % 32 == part - 1 &&
            scratchpad.mid(3, part) == bytes)
            authorisation = scratchpad.left(3);
    }
    if (authorisation.isEmpty())
        return tmeReadWrite;

    if (transaction(matchRom() + char(kCopyScratchpad) + authorisation, none))
        return tmeReadWrite;
    QByteArray readBack(part, '\0');
    // The read-back makes a copy that did nothing fail the write.
    if (transaction(matchRom() + char(kReadMemory) + addressBytes(address), readBack) ||
        readBack != bytes)
        return tmeReadWrite;
    return tmeNone;
}

bool TTouchMemory::clockDevice()
{
    if (!deviceKnown()) {
        error_ = tmeNoDevice;
        return false;
    }
    if (DeviceType() != kClockType) {
        error_ = tmeReadWrite;
        return false;
    }
    return true;
}

int TTouchMemory::readRegister(int address, int length, QByteArray& bytes)
{
    bytes = QByteArray(length, '\0');
    return ReadDeviceRAM(bytes.data(), address, length);
}

bool TTouchMemory::Active(int index)
{
    QByteArray control;
    if (!clockDevice() || readRegister(kControlRegister, 1, control))
        return false;
    const quint8 bits = quint8(control[0]);
    // Index 1 is the oscillator; any other index is the interval timer, running while its stop bit
    // is clear.
    return index == 1 ? (bits & kOscillatorBit) != 0 : (bits & kTimerStopBit) == 0;
}

int TTouchMemory::SetActive(int index, bool on)
{
    QByteArray control;
    if (!clockDevice() || readRegister(kControlRegister, 1, control))
        return error_;
    quint8 bits = quint8(control[0]);
    if (index == 1)
        bits = on ? (bits | kOscillatorBit) : (bits & ~kOscillatorBit);
    else
        bits = on ? (bits & ~kTimerStopBit) : (bits | kTimerStopBit);
    const char byte = char(bits);
    return WriteDeviceRAM(&byte, kControlRegister, 1);
}

double TTouchMemory::DateTime()
{
    QByteArray clock;
    if (!clockDevice() || readRegister(kClock, 5, clock))
        return 0.0;
    const quint32 seconds = registerSeconds(clock);
    const int bias = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().offsetFromUtc();
    // Shifts UTC seconds and fraction by the local offset into days from kUnixEpochDay; e.g. 86400
    // seconds at offset 0 gives 25570.0.
    return (double(seconds) + quint8(clock[0]) / 256.0 + bias) / 86400.0 + kUnixEpochDay;
}

int TTouchMemory::SetDateTime(double dateTime, bool run)
{
    QByteArray control;
    if (!clockDevice() || readRegister(kControlRegister, 1, control))
        return error_;
    const double days = std::floor(dateTime);
    const qint64 ms = std::llround((dateTime - days) * 86400000.0);
    // Day 0 of the count is 1899-12-30; local midnight plus the milliseconds gives seconds since
    // 1970.
    const QDateTime local(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0));
    const quint32 seconds = quint32(local.addMSecs(ms).toSecsSinceEpoch());
    quint8 bits = quint8(control[0]);
    bits = run ? (bits | kOscillatorBit) : (bits & ~kOscillatorBit);
    // Control, a zero fraction and the seconds are contiguous, so one write from the control
    // register sets them together.
    const QByteArray bytes = char(bits) + QByteArray(1, '\0') + secondsBytes(seconds);
    return WriteDeviceRAM(bytes.constData(), kControlRegister, int(bytes.size()));
}

quint32 TTouchMemory::tTime()
{
    QByteArray clock;
    if (!clockDevice() || readRegister(kClock, 5, clock))
        return 0;
    return registerSeconds(clock);
}

int TTouchMemory::SettTime(quint32 seconds)
{
    if (!clockDevice())
        return error_;
    // A zero fraction byte, then the seconds.
    const QByteArray bytes = QByteArray(1, '\0') + secondsBytes(seconds);
    return WriteDeviceRAM(bytes.constData(), kClock, int(bytes.size()));
}

quint32 TTouchMemory::Timer()
{
    QByteArray timer;
    if (!clockDevice() || readRegister(kIntervalTimer, 5, timer))
        return 0;
    return registerSeconds(timer);
}

int TTouchMemory::ResetAll()
{
    if (!clockDevice())
        return error_;
    // Writes 30 bytes from the status register, all zero but the first two, within one page.
    QByteArray bytes(30, '\0');
    bytes[0] = char(0xF8);
    bytes[1] = char(0x40);
    return WriteDeviceRAM(bytes.constData(), kStatusRegister, int(bytes.size()));
}

int TTouchMemory::ResetTimer()
{
    // Stops the timer first, then zeroes it; it stays stopped.
    if (SetActive(2, false))
        return error_;
    const QByteArray zeros(5, '\0');
    return WriteDeviceRAM(zeros.constData(), kIntervalTimer, int(zeros.size()));
}

} // namespace touchmemory
