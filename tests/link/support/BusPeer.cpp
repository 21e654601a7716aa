/*
 * Plays a line of controllers for the program under test: a thread polls the pseudo-terminal's
 * master end, cuts its bytes into eight-byte requests whose CRC checks, and hands each to
 * schedule. Under the mutex, schedule builds the answer, applies the unit's misbehaviour and
 * queues timed blocks in a pending list. The thread writes each block to the line when its time
 * comes. answerInOrder keeps a unit's own answers in request order through lastAnswerAt, while
 * send places a block at any time and counts every channel reading it carries. Tests read counts
 * and tallies through the locked accessors while the thread runs.
 */
#include "link/support/BusPeer.h"

#include "link/support/LineControllerPeer.h"
#include "link/support/PendingAnswers.h"
#include "peers/PseudoTerminal.h"

#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zuk::test {

namespace {

// Modbus function 3, read holding registers, is the only function answered; any other gets no
// answer at all.
constexpr uint8_t kBusRead = 3;
// With twelve channels of six registers, registers 0 to 71 are channel reads and every higher one,
// the state register 0x0049 among them, reads 0.
constexpr int kRegistersPerChannel = 6;
constexpr int kChannels = 12;
constexpr uint8_t kQuarter = 0x40; // every reading's fraction: no sensor reads a whole degree
// Address, function, register and count (two bytes each, high first), then the CRC low byte first.
constexpr int kRequestLength = 8;
// A random line copies an answer at most this long after it.
constexpr int kCopyLatestMs = 2000;

// The CRC goes low byte first, as Modbus RTU sends it.
void AppendBusCrc(std::vector<uint8_t>& frame)
{
    const uint16_t crc = PeerCrc(frame.data(), frame.size());
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
}

std::chrono::milliseconds Ms(int ms)
{
    return std::chrono::milliseconds(ms);
}

} // namespace

// If the pseudo-terminal or the symlink cannot be made, no thread starts; the unlink first removes
// any link already at the path, which would make symlink fail.
BusPeer::BusPeer(std::string linkPath, const std::vector<uint8_t>& addresses, int turnaroundMs,
                 unsigned seed)
    : linkPath_(std::move(linkPath)), turnaroundMs_(turnaroundMs), random_(seed)
{
    for (uint8_t a : addresses)
        units_[a] = Unit{};
    std::string name;
    if (!peers::OpenRawPseudoTerminal(master_, slave_, name))
        return;
    ::unlink(linkPath_.c_str());
    if (::symlink(name.c_str(), linkPath_.c_str()) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    // Written to by the destructor so that the poll in serve returns at once instead of waiting
    // out its timeout.
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

// The thread is stopped and joined before any descriptor is closed, so it never reads or writes a
// closed one.
BusPeer::~BusPeer()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        const uint64_t one = 1;
        (void)::write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {slave_, master_, wake_})
        if (fd >= 0)
            ::close(fd);
    ::unlink(linkPath_.c_str());
}

// The whole misbehaviour is replaced; an address not given to the constructor is added by this and
// is answered from then on.
void BusPeer::misbehave(uint8_t address, const Misbehaviour& how)
{
    std::lock_guard lock(mutex_);
    units_[address].how = how;
}

// Gives 0 for an unknown address or a channel never read, and find keeps the const lookup from
// inserting.
int BusPeer::measured(uint8_t address, int channel) const
{
    std::lock_guard lock(mutex_);
    const auto unit = units_.find(address);
    if (unit == units_.end())
        return 0;
    const auto it = unit->second.counts.find(channel);
    return it == unit->second.counts.end() ? 0 : it->second;
}

// Counts every request whose CRC checks, including those for other addresses and functions.
int BusPeer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void BusPeer::serve(std::stop_token stop)
{
    std::vector<uint8_t> in;
    std::vector<PendingAnswer> pending;
    while (!stop.stop_requested()) {
        const int timeout = MsToNextAnswer(pending);
        pollfd fds[2] = {{wake_, POLLIN, 0}, {master_, POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply tried again.
        if (::poll(fds, 2, timeout) < 0)
            continue;
        // Any event on the wake descriptor ends the loop, even with answers still pending.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            uint8_t chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n > 0)
                in.insert(in.end(), chunk, chunk + n);
            // Every request of this line is eight bytes long; damaged bytes are skipped.
            while (in.size() >= size_t(kRequestLength)) {
                const uint16_t crc = uint16_t(in[6] | (in[7] << 8));
                // On a CRC mismatch only one byte is dropped, so a stray byte ahead of a request
                // shifts the window until the request lines up.
                if (PeerCrc(in.data(), 6) != crc) {
                    in.erase(in.begin());
                    continue;
                }
                schedule(std::vector<uint8_t>(in.begin(), in.begin() + kRequestLength), pending);
                in.erase(in.begin(), in.begin() + kRequestLength);
            }
        }
        // Runs after every wakeup, whether bytes came in or the timeout for the next answer ran
        // out.
        WriteDueAnswers(master_, pending);
    }
}

// Example: address 5 reads channel 2 (register 6, six registers) and its count becomes 134; the
// sensors' high bytes are then 62 (5 × 12 + 2), 34, 1, 33, 0 and 0, and every low byte is 0x40.
std::optional<std::vector<uint8_t>> BusPeer::answerTo(uint8_t address, int reg, int count)
{
    Unit& unit = units_.at(address);
    std::vector<uint8_t> answer{address, kBusRead, uint8_t(2 * count)};
    for (int r = reg; r < reg + count; ++r) {
        uint16_t value = 0;
        if (r < kRegistersPerChannel * kChannels) {
            const int channel = r / kRegistersPerChannel + 1;
            // One measurement an answer, counted at the channel's first register asked.
            if (r == reg || r % kRegistersPerChannel == 0)
                ++unit.counts[channel];
            const int measurement = unit.counts[channel];
            const int sensor = r % kRegistersPerChannel;
            const int whole = sensor == 0   ? ChannelId(address, channel)
                              : sensor == 1 ? measurement % 100
                              : sensor == 2 ? measurement / 100 % 100
                              : sensor == 3 ? 33
                                            : 0;
            value = uint16_t(whole << 8 | kQuarter);
        }
        answer.push_back(uint8_t(value >> 8));
        answer.push_back(uint8_t(value & 0xFF));
    }
    AppendBusCrc(answer);
    return answer;
}

BusPeer::Tally BusPeer::tally() const
{
    std::lock_guard lock(mutex_);
    return tally_;
}

int BusPeer::timesSent(uint8_t address, int channel, int count) const
{
    std::lock_guard lock(mutex_);
    const auto it = sent_.find({ChannelId(address, channel), count});
    return it == sent_.end() ? 0 : it->second;
}

// Example: if the previous answer goes out at t+500 ms because it is late and this one is due at
// t+20 ms, it goes at t+500 ms, with any waiting glued copy behind it.
void BusPeer::answerInOrder(Unit& unit, Clock::time_point at, std::vector<uint8_t> bytes,
                            std::vector<PendingAnswer>& pending)
{
    // A copy of an earlier answer waits to be glued behind this one.
    if (unit.copyToGlue) {
        bytes.insert(bytes.end(), unit.copyToGlue->begin(), unit.copyToGlue->end());
        unit.copyToGlue.reset();
    }
    unit.lastAnswerAt = std::max(at, unit.lastAnswerAt);
    send(unit.lastAnswerAt, std::move(bytes), pending);
}

void BusPeer::send(Clock::time_point at, std::vector<uint8_t> bytes,
                   std::vector<PendingAnswer>& pending)
{
    // Each channel read's answer of the block, by the measurement it holds (a damaged one may
    // be counted for another: it is never taken).
    constexpr size_t kReadingAnswer = 5 + 2 * kRegistersPerChannel;
    // The loop's own at shadows the time parameter, which is still the one queued after the loop.
    // Each frame is walked in turn: a function 3 frame is five bytes plus its byte count, and
    // anything else takes the rest of the block.
    for (size_t at = 0; at + 3 <= bytes.size();) {
        const size_t length = bytes[at + 1] == kBusRead ? 5 + bytes[at + 2] : bytes.size();
        // Only 17-byte channel readings are counted, keyed by sensor 0's whole part and the count
        // held in sensors 1 and 2; bytes 3, 5 and 7 = 62, 34 and 1 give {62, 134}.
        if (length == kReadingAnswer && at + length <= bytes.size())
            ++sent_[{bytes[at + 3], CountOf(bytes[at + 5], bytes[at + 7])}];
        at += length;
    }
    pending.push_back({at, std::move(bytes)});
}

std::vector<uint8_t> BusPeer::measureAgain(uint8_t address, const std::vector<uint8_t>& answer)
{
    // The channel comes back out of sensor 0: 62 − 5 × 12 = 2, so channel 2 is read whole again
    // and its count grows.
    const int channel = answer[3] - ChannelId(address, 0);
    return *answerTo(address, (channel - 1) * kRegistersPerChannel, kRegistersPerChannel);
}

void BusPeer::schedule(const std::vector<uint8_t>& request, std::vector<PendingAnswer>& pending)
{
    std::lock_guard lock(mutex_);
    ++requests_;
    const uint8_t address = request[0];
    const auto found = units_.find(address);
    if (found == units_.end() || request[1] != kBusRead)
        return; // not on this line, or a function a ЗУК-Н1 does not answer
    Unit& unit = found->second;
    // The answer time already includes the turnaround, and the expiry of a misbehaviour is judged
    // against it.
    const auto now = Clock::now() + Ms(turnaroundMs_);
    Misbehaviour how = unit.how;
    // The stored misbehaviour is reset too, so it stays ended for the requests after this one.
    if (now >= how.until)
        how = unit.how = Misbehaviour{};
    const int reg = (request[2] << 8) | request[3];
    const int count = (request[4] << 8) | request[5];
    const bool reading = reg < kRegistersPerChannel * kChannels;
    const int channel = reg / kRegistersPerChannel + 1;
    // The channel comes from the first register asked only, so a read that starts on another
    // channel is never onChannel.
    const bool onChannel = reading && channel == how.channel;
    if (how.fault == Fault::Dead || (how.fault == Fault::DeadChannel && onChannel) ||
        (how.fault == Fault::DropOnce && onChannel)) {
        if (how.fault == Fault::DropOnce)
            unit.how = Misbehaviour{};
        // Only dropped readings are tallied; a dead unit's unanswered state reads are not.
        tally_.dropped += reading ? 1 : 0;
        return;
    }
    std::vector<uint8_t> answer;
    if (reading) {
        answer = *answerTo(address, reg, count);
    } else {
        answer = {address, kBusRead, uint8_t(2 * count)};
        for (int r = reg; r < reg + count; ++r)
            answer.insert(answer.end(), {0, 0}); // the state register and any other: 0
        AppendBusCrc(answer);
    }
    // Taken before it is overwritten, as Random's one-behind answer; it may be a state-register
    // answer.
    const std::optional<std::vector<uint8_t>> previous = unit.lastAnswer;
    unit.lastAnswer = answer;
    if (reading) {
        unit.answers.push_back(answer);
        // Only the last 16 readings stay available for replays.
        if (unit.answers.size() > 16)
            unit.answers.erase(unit.answers.begin());
    }
    // Requests that are not readings skip the faults that only concern readings, and Random and
    // Lossy among them are answered in order at once, so those two only ever see readings.
    if (!reading && how.fault != Fault::Neighbour && how.fault != Fault::Glued &&
        how.fault != Fault::Late && how.fault != Fault::LateReadings) {
        answerInOrder(unit, now, answer, pending);
        return;
    }
    // Counted before the fault is applied, so a reading that Random or Lossy then drops is counted
    // as answered and as dropped.
    tally_.answered += reading ? 1 : 0;
    switch (how.fault) {
    case Fault::Late:
        // Its state answers too: they come after the late readings, in order.
        answerInOrder(unit, now + Ms(reading ? how.ms : 0), answer, pending);
        break;
    case Fault::LateReadings:
        // Out of order: the state register is answered while a measurement is pending.
        send(now + Ms(reading ? how.ms : 0), answer, pending);
        break;
    case Fault::FreshLater: {
        answerInOrder(unit, now, answer, pending);
        const int later = std::uniform_int_distribution<int>(50, 600)(random_);
        // Sent after this answer's in-order time, through send, so the fresh measurement never
        // holds back the unit's later answers.
        send(unit.lastAnswerAt + Ms(later), measureAgain(address, answer), pending);
        break;
    }
    case Fault::FreshGlued:
        answerInOrder(unit, now, answer, pending);
        unit.copyToGlue = measureAgain(address, answer);
        break;
    case Fault::Copies:
        answerInOrder(unit, now, answer, pending);
        send(unit.lastAnswerAt + Ms(how.ms), answer, pending);
        ++tally_.copied;
        break;
    case Fault::CopyOnce:
        answerInOrder(unit, now, answer, pending);
        if (onChannel) {
            send(unit.lastAnswerAt + Ms(how.ms), answer, pending);
            ++tally_.copied;
            unit.how = Misbehaviour{};
        }
        break;
    case Fault::CopyBehindNext:
        answerInOrder(unit, now, answer, pending);
        if (onChannel) {
            unit.copyToGlue = answer;
            ++tally_.copied;
            unit.how = Misbehaviour{};
        }
        break;
    case Fault::Neighbour: {
        // The CRC is stripped and made anew after the address is changed, so the frame checks but
        // names the neighbour.
        std::vector<uint8_t> from(answer.begin(), answer.end() - 2);
        from[0] = how.neighbour;
        AppendBusCrc(from);
        answerInOrder(unit, now, from, pending);
        break;
    }
    case Fault::Glued: {
        std::vector<uint8_t> block = answer;
        const auto neighbour = units_.find(how.neighbour);
        // With no answer from the neighbour yet, the block goes out alone.
        if (neighbour != units_.end() && neighbour->second.lastAnswer)
            block.insert(block.end(), neighbour->second.lastAnswer->begin(),
                         neighbour->second.lastAnswer->end());
        answerInOrder(unit, now, block, pending);
        break;
    }
    case Fault::Random:
    case Fault::RandomOutOfOrder:
        scheduleRandom(unit, answer, previous, now, pending, how.fault == Fault::RandomOutOfOrder);
        break;
    case Fault::Lossy:
        scheduleLossy(unit, answer, now, pending);
        break;
    case Fault::None:
    case Fault::Dead:
    case Fault::DeadChannel:
    case Fault::DropOnce:
        answerInOrder(unit, now, answer, pending);
        break;
    }
}

void BusPeer::scheduleRandom(Unit& unit, const std::vector<uint8_t>& answer,
                             const std::optional<std::vector<uint8_t>>& previous,
                             Clock::time_point now, std::vector<PendingAnswer>& pending,
                             bool outOfOrder)
{
    // In fortieths, in order: 2 lost, 4 late, 4 copied, 1 one behind; out of order: 2 lost, 4
    // late (not held behind by the answers before), 3 copied, 2 replayed, 2 answered twice, 1
    // one behind; the rest answered well.
    const int late = std::uniform_int_distribution<int>(0, std::max(1, unit.how.ms))(random_);
    const int draw = std::uniform_int_distribution<int>(0, 39)(random_);
    // Out of 40 draws, in order: 0–1 dropped, 2–5 late, 6–9 copied, 10 one behind and 11–39 well
    // (replayed and twice fall away). Out of order: 6–8 copied, 9–10 replayed, 11–12 twice, 13 one
    // behind and 14–39 well.
    const int copied = outOfOrder ? 9 : 10;
    const int replayed = outOfOrder ? 11 : copied;
    const int twice = outOfOrder ? 13 : replayed;
    // A copy or replay never comes more than 2000 ms after the unit's last own answer.
    const auto later = [&] { return unit.lastAnswerAt + Ms(std::min(late, kCopyLatestMs)); };
    if (draw < 2) {
        ++tally_.dropped;
    } else if (draw < 6) {
        if (outOfOrder)
            send(now + Ms(late), answer, pending);
        else
            answerInOrder(unit, now + Ms(late), answer, pending);
    } else if (draw < copied) {
        answerInOrder(unit, now, answer, pending);
        send(later(), answer, pending);
        ++tally_.copied;
    } else if (draw < replayed) {
        // An older answer of the unit's sent again, after this one.
        answerInOrder(unit, now, answer, pending);
        // The range is never empty: schedule has just pushed this answer into the list.
        const size_t older =
            std::uniform_int_distribution<size_t>(0, unit.answers.size() - 1)(random_);
        send(later(), unit.answers[older], pending);
        ++tally_.copied;
    } else if (draw < twice) {
        answerInOrder(unit, now, answer, pending);
        send(later(), measureAgain(answer[0], answer), pending);
    } else if (draw < twice + 1) {
        // The previous answer goes out instead of this one, and on the very first answer nothing
        // is sent.
        if (previous)
            answerInOrder(unit, now, *previous, pending);
    } else {
        answerInOrder(unit, now, answer, pending);
    }
}

void BusPeer::scheduleLossy(Unit& unit, const std::vector<uint8_t>& answer, Clock::time_point now,
                            std::vector<PendingAnswer>& pending)
{
    // In thousandths, so that a share of one in a hundred is drawn as such.
    const int draw = std::uniform_int_distribution<int>(0, 999)(random_);
    // Example: 2, 3 and 1 percent give drops below 20, copies below 50 and damage below 60 of the
    // thousand draws; shares above 100 percent in all leave no answer well.
    const int drop = unit.how.dropPercent * 10;
    const int copy = drop + unit.how.copyPercent * 10;
    const int damage = copy + unit.how.damagePercent * 10;
    if (draw < drop) {
        ++tally_.dropped;
    } else if (draw < copy) {
        answerInOrder(unit, now, answer, pending);
        const int later = std::uniform_int_distribution<int>(50, 300)(random_);
        send(unit.lastAnswerAt + Ms(later), answer, pending);
        ++tally_.copied;
    } else if (draw < damage) {
        std::vector<uint8_t> damaged = answer;
        // The index runs over bytes 3 to size − 3, the data between the header and the CRC, and
        // flips one bit of one byte.
        damaged[3 + draw % (damaged.size() - 5)] ^= 0x10; // a data byte: the CRC fails
        answerInOrder(unit, now, damaged, pending);
        ++tally_.damaged;
    } else {
        answerInOrder(unit, now, answer, pending);
    }
}

} // namespace zuk::test
