/*
 * Plays a controller on a pseudo-terminal from a thread of its own. open() makes the terminal,
 * points the link path at it and starts serve(), which polls the terminal and a wake-up eventfd.
 * Bytes read are gathered, takeRequest cuts whole CRC-checked frames out of them, and schedule
 * builds each answer with answerTo under the mutex and queues it with a send time that depends on
 * the Answer mode. The setters take the same mutex, so a test may change the contents while the
 * thread runs. close() stops the thread through the eventfd before closing the descriptors, and
 * comeBack is close followed by open.
 */
#include "link/support/LineControllerPeer.h"

#include "link/support/PendingAnswers.h"
#include "peers/PseudoTerminal.h"

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zuk::test {

namespace {

constexpr uint8_t kOldStart = 0x28;
constexpr uint8_t kOldAddressStart = 0xAA;
constexpr uint8_t kOldReadChannel = 0x55;
constexpr uint8_t kOldReadTable = 0xBE;
constexpr uint8_t kReadRegisters = 3;
constexpr uint8_t kWriteRegister = 6;
constexpr uint8_t kReportId = 17;
// Reading requests: the channel pages of the Modbus controllers start here.

void AppendCrc(std::vector<uint8_t>& frame)
{
    // Modbus RTU sends the CRC low byte first.
    const uint16_t crc = PeerCrc(frame.data(), frame.size());
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
}

} // namespace

uint16_t PeerCrc(const uint8_t* bytes, size_t length)
{
    // The register starts at 0xFFFF, and each bit is shifted out with the reflected polynomial
    // 0xA001.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

LineControllerPeer::LineControllerPeer(std::string linkPath, uint8_t address)
    : linkPath_(std::move(linkPath)), address_(address)
{
    // A failed open is not reported here; isOpen() tells the test.
    open();
}

LineControllerPeer::~LineControllerPeer()
{
    // The thread is stopped first, so it no longer touches the descriptors when they close.
    close();
    ::unlink(linkPath_.c_str());
}

void LineControllerPeer::setRegisters(int reg, const std::vector<uint16_t>& values)
{
    std::lock_guard lock(mutex_);
    for (size_t k = 0; k < values.size(); ++k)
        registers_[reg + int(k)] = values[k];
}

void LineControllerPeer::setSlaveId(uint8_t slaveId, uint8_t runIndicator)
{
    std::lock_guard lock(mutex_);
    slaveId_ = slaveId;
    runIndicator_ = runIndicator;
}

void LineControllerPeer::setOldTable(const std::vector<uint8_t>& table, uint8_t status)
{
    std::lock_guard lock(mutex_);
    // Once a table is set, the peer is an old-frame controller: answerTo refuses every Modbus
    // request.
    oldFrame_ = true;
    oldTable_ = table;
    oldTableStatus_ = status;
}

void LineControllerPeer::setOldChannel(int channel, const std::vector<uint8_t>& wholes,
                                       uint8_t status)
{
    std::lock_guard lock(mutex_);
    // The data bytes are padded with zeros, or cut, to 16 when answered.
    oldChannels_[channel] = {wholes, status};
}

void LineControllerPeer::answerReadings(Answer how, int lateMs, int gapMs)
{
    std::lock_guard lock(mutex_);
    // The mode applies to requests scheduled from now on; answers already queued keep their times.
    how_ = how;
    lateMs_ = lateMs;
    gapMs_ = gapMs;
}

int LineControllerPeer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void LineControllerPeer::hangUp()
{
    close();
    // The device goes with it, as a pulled adapter's does: the terminal's number may soon
    // be another program's.
    ::unlink(linkPath_.c_str());
}

bool LineControllerPeer::comeBack()
{
    // Closing first ends the old thread and terminal; a false return leaves the peer closed.
    close();
    return open();
}

bool LineControllerPeer::open()
{
    std::string name;
    if (!peers::OpenRawPseudoTerminal(master_, slave_, name))
        return false;
    // The path is replaced in one step, so the port never finds it missing half-way.
    const std::string fresh = linkPath_ + ".new";
    ::unlink(fresh.c_str());
    // rename replaces an existing link in place, which is why the link is made under ".new" first.
    if (::symlink(name.c_str(), fresh.c_str()) != 0 ||
        ::rename(fresh.c_str(), linkPath_.c_str()) != 0) {
        // The new terminal is closed again, so a failed open leaves nothing open.
        close();
        return false;
    }
    // The eventfd exists before the thread starts, so close() can always wake the thread's poll.
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
    return true;
}

void LineControllerPeer::close()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        const uint64_t one = 1;
        (void)::write(wake_, &one, sizeof one);
        thread_.join();
    }
    // Each descriptor is reset to -1, so isOpen() reports false and a second close does nothing.
    for (int* fd : {&slave_, &master_, &wake_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void LineControllerPeer::serve(std::stop_token stop)
{
    std::vector<uint8_t> in;
    std::vector<PendingAnswer> pending;
    while (!stop.stop_requested()) {
        // The wait is bounded by the queue of pending answers, so an answer due with no input
        // still goes out.
        const int timeout = MsToNextAnswer(pending);
        pollfd fds[2] = {{wake_, POLLIN, 0}, {master_, POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, just goes round again and checks for
        // a stop.
        if (::poll(fds, 2, timeout) < 0)
            continue;
        // Any event on the eventfd ends the loop.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            uint8_t chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n > 0)
                in.insert(in.end(), chunk, chunk + n);
            // One read may hold several requests, so every whole one is taken.
            while (const auto request = takeRequest(in))
                schedule(*request, pending);
        }
        // This runs after every return from poll, a timeout included.
        WriteDueAnswers(master_, pending);
    }
}

std::optional<std::vector<uint8_t>> LineControllerPeer::takeRequest(std::vector<uint8_t>& in)
{
    while (!in.empty()) {
        size_t need = 8; // the old frame, and Modbus functions 3 and 6
        // A Modbus frame starts with an address, so its length comes from the function in byte 1:
        // function 17 is only address, function and CRC, 4 bytes.
        if (in[0] != kOldStart && in[0] != kOldAddressStart) {
            if (in.size() < 2)
                return std::nullopt;
            if (in[1] == kReportId)
                need = 4;
        }
        if (in.size() < need)
            return std::nullopt;
        const std::vector<uint8_t> request(in.begin(), in.begin() + long(need));
        // The stored CRC is the last two bytes, low byte first.
        const uint16_t crc = uint16_t(request[need - 2] | (request[need - 1] << 8));
        if (PeerCrc(request.data(), need - 2) == crc) {
            in.erase(in.begin(), in.begin() + long(need));
            return request;
        }
        // Dropping a single byte and trying again finds a good frame that follows garbage once the
        // bytes before it are gone.
        in.erase(in.begin()); // damaged: look for the next frame
    }
    return std::nullopt;
}

bool LineControllerPeer::isReading(const std::vector<uint8_t>& request) const
{
    if (request[0] == kOldStart)
        return request[2] == kOldReadChannel;
    // For function 3 the register is bytes 2 and 3, high byte first; for example, 01 03 01 00
    // gives 0x0100.
    const int reg = (request[2] << 8) | request[3];
    return request[1] == kReadRegisters && reg >= firstReadingRegister_ &&
           reg <= lastReadingRegister_;
}

void LineControllerPeer::setReadingRegisters(int first, int last)
{
    std::lock_guard lock(mutex_);
    firstReadingRegister_ = first;
    lastReadingRegister_ = last;
}

void LineControllerPeer::varyRegisters(const std::set<int>& regs)
{
    std::lock_guard lock(mutex_);
    varyingRegisters_ = regs;
}

void LineControllerPeer::setTurnaround(int ms)
{
    std::lock_guard lock(mutex_);
    turnaroundMs_ = ms;
}

void LineControllerPeer::varyOldDataByte(int index)
{
    std::lock_guard lock(mutex_);
    varyingOldByte_ = index;
}

std::optional<std::vector<uint8_t>>
LineControllerPeer::answerTo(const std::vector<uint8_t>& request)
{
    // schedule calls this with the mutex already held.
    if (request[0] == kOldStart) {
        // An old frame gets an answer only when a table was set and the address byte matches.
        if (!oldFrame_ || request[1] != address_)
            return std::nullopt;
        // [start, address, command, 16 data bytes, status, CRC low, CRC high]
        std::vector<uint8_t> data;
        uint8_t status = 0;
        if (request[2] == kOldReadTable) {
            data = oldTable_;
            status = oldTableStatus_;
        } else if (request[2] == kOldReadChannel && oldChannels_.count(request[3])) {
            std::tie(data, status) = oldChannels_.at(request[3]);
        } else {
            return std::nullopt;
        }
        std::vector<uint8_t> answer{kOldStart, address_, request[2]};
        // Short data is padded with zeros and long data is cut, so the answer is always 3 + 16 + 1
        // + 2 = 22 bytes.
        data.resize(16, 0);
        // The counter is shared with the varying registers and wraps at 256, so consecutive
        // answers differ in that byte.
        if (varyingOldByte_ && request[2] == kOldReadChannel)
            data[size_t(*varyingOldByte_)] = ++variation_;
        answer.insert(answer.end(), data.begin(), data.end());
        answer.push_back(status);
        AppendCrc(answer);
        return answer;
    }
    // An old-frame peer ignores every request on this path, and a Modbus peer ignores any other
    // address.
    if (request[0] != address_ || oldFrame_)
        return std::nullopt;
    std::vector<uint8_t> answer{address_, request[1]};
    switch (request[1]) {
    case kReadRegisters: {
        const int reg = (request[2] << 8) | request[3];
        const int count = (request[4] << 8) | request[5];
        // Two bytes per register: a read of 14 registers answers with a byte count of 28.
        answer.push_back(uint8_t(2 * count));
        for (int k = 0; k < count; ++k) {
            const auto it = registers_.find(reg + k);
            uint16_t value = it == registers_.end() ? 0 : it->second;
            if (varyingRegisters_.count(reg + k))
                value = uint16_t((value & 0xFF00) | ++variation_);
            answer.push_back(uint8_t(value >> 8));
            answer.push_back(uint8_t(value & 0xFF));
        }
        break;
    }
    case kReportId:
        if (!slaveId_)
            return std::nullopt;
        // Byte count 34: the slave ID, the run indicator and 32 bytes of text.
        answer.insert(answer.end(), {34, *slaveId_, runIndicator_});
        for (int k = 0; k < 32; ++k)
            answer.push_back(uint8_t('A' + k % 26));
        break;
    case kWriteRegister:
        // The echo is the request without its CRC; appending a fresh CRC below makes it the same
        // bytes as the request.
        answer.assign(request.begin(), request.end() - 2);
        break;
    default:
        return std::nullopt;
    }
    AppendCrc(answer);
    return answer;
}

void LineControllerPeer::schedule(const std::vector<uint8_t>& request,
                                  std::vector<PendingAnswer>& pending)
{
    std::lock_guard lock(mutex_);
    // Every CRC-checked request is counted, whether it is answered or not.
    ++requests_;
    const std::optional<std::vector<uint8_t>> answer = answerTo(request);
    // The earlier answer is kept before it is replaced; in Previous mode the first request, or one
    // after an unanswered request, gets no answer.
    const std::optional<std::vector<uint8_t>> previous = previousAnswer_;
    previousAnswer_ = answer;
    // The turnaround delays every answer, whatever the mode.
    const auto now = Clock::now() + std::chrono::milliseconds(turnaroundMs_);
    const bool reading = isReading(request);
    // A reading counts as first only when the request before it was not a reading: in read, read,
    // write, read, the first and the last reads are first readings.
    const bool firstReading = reading && !lastWasReading_;
    lastWasReading_ = reading;
    // The controller answers one request after another: never before its answer to an
    // earlier one. Only a copy of the line comes when it likes.
    const auto own = [&](Clock::time_point at, const std::vector<uint8_t>& bytes) {
        // If a late answer waits until t+200 ms, a later answer meant for t goes out at t+200 ms
        // as well.
        lastAnswerAt_ = std::max(at, lastAnswerAt_);
        pending.push_back({lastAnswerAt_, bytes});
    };
    // Without an answer nothing is queued, except in Previous mode, which answers with the request
    // before's answer.
    if (!answer && how_ != Answer::Previous)
        return;
    // LateFirst covers every request, but only a first reading is delayed.
    if (how_ == Answer::LateFirst) {
        own(now + std::chrono::milliseconds(firstReading ? lateMs_ : 0), *answer);
        return;
    }
    // In the remaining modes a request that is not a reading is answered at once.
    if (!reading || how_ == Answer::AtOnce) {
        if (answer)
            own(now, *answer);
        return;
    }
    switch (how_) {
    case Answer::Late:
        own(now + std::chrono::milliseconds(lateMs_), *answer);
        break;
    case Answer::Twice:
        own(now + std::chrono::milliseconds(lateMs_), *answer);
        // The copy bypasses own, so lastAnswerAt_ does not move and later answers may go out
        // before it, as a copy on the line can.
        pending.push_back({lastAnswerAt_ + std::chrono::milliseconds(gapMs_), *answer});
        break;
    case Answer::Previous:
        if (previous)
            own(now, *previous);
        break;
    case Answer::Again:
        own(now, *answer);
        // answerTo is asked again, so varying registers or bytes come out different the second
        // time and the counter moves on twice.
        if (const auto again = answerTo(request))
            own(now + std::chrono::milliseconds(gapMs_), *again);
        break;
    // Both modes already returned above.
    case Answer::AtOnce:
    case Answer::LateFirst:
        break;
    }
}

} // namespace zuk::test
