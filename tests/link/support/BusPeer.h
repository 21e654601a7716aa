#pragma once
// A line of several ЗУК-Н1 controllers at the far end of a pseudo-terminal, written from the
// Modbus RTU frame layout (function 3; the state register 0x0049 reads 0, a ЗУК-Н1 that
// runs) and not from the program's own frame builders. Each controller answers its channel
// reads with six registers a channel from register (channel - 1) * 6.
//
// Every answer to a channel read is a new measurement that says whose it is: sensor 0 reads
// the channel's id (ChannelId), sensors 1 and 2 the channel's measurement count (ones and
// hundreds), so a record shows which channel answered and when. A test asks which count a
// channel had reached before a cycle; a record of that cycle must hold a later one.
//
// A controller in order answers its requests one after another: an answer that comes late
// holds back the answers after it, and only a copy (the line's converter sending a frame
// again) may come at any later moment. One out of order answers its state register at once
// while a slow measurement is still pending, or answers a reading twice.
//
// A controller can be told to misbehave until a time: dead, late (in order, or its readings
// only, out of order), its answers copied, sent from its neighbour's address, glued to a copy
// of a neighbour's last answer, answered twice (a fresh measurement later, or glued behind
// the next answer), at random (dropped, late, copied, replayed, answered twice, one answer
// behind; out of order), or now and then (a share of its answers dropped, copied or damaged);
// or once: one answer dropped, or copied.

#include "link/support/PendingAnswers.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zuk::test {

class BusPeer
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Fault
    {
        None,
        Dead,             // answers nothing
        DeadChannel,      // never answers the read of `channel`
        Late,             // answers channel reads `ms` late, in order
        LateReadings,     // answers channel reads `ms` late and its state register at once
        FreshLater,       // answers each channel read, and again with a new measurement 50–600 ms
                          // later
        FreshGlued,       // answers each channel read, and again with a new measurement glued
                          // behind the answer to the next request
        Copies,           // sends every channel read's answer again `ms` after it
        Neighbour,        // answers from the address `neighbour`
        Glued,            // sends a copy of `neighbour`'s last answer right behind each answer
        Random,           // each channel read: dropped, late up to `ms` (in order), copied, one
                          // behind, or well
        RandomOutOfOrder, // each channel read: dropped, late up to `ms` (out of order),
                          // copied, replayed (an older answer again), answered twice, one
                          // behind, or well
        Lossy,    // each channel read: `dropPercent` dropped, `copyPercent` copied 50–300 ms
                  // later, `damagePercent` with a damaged byte, the rest well
        DropOnce, // the next read of `channel` is not answered, then all is well
        CopyOnce, // the next read of `channel` is answered, and copied `ms` after it
        CopyBehindNext, // the next read of `channel` is answered, and its copy comes glued
                        // behind the answer to the request after it
    };
    struct Misbehaviour
    {
        Fault fault = Fault::None;
        int ms = 0;
        int channel = 0;
        uint8_t neighbour = 0;
        Clock::time_point until = Clock::time_point::max();
        int dropPercent = 0;
        int copyPercent = 0;
        int damagePercent = 0;
    };

    BusPeer(std::string linkPath, const std::vector<uint8_t>& addresses, int turnaroundMs,
            unsigned seed = 1);
    ~BusPeer();
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    bool isOpen() const { return master_ >= 0; }
    const std::string& linkPath() const { return linkPath_; }

    void misbehave(uint8_t address, const Misbehaviour& how);

    // What sensor 0 of a channel reads.
    static int ChannelId(uint8_t address, int channel) { return address * 12 + channel; }
    // The count a record's sensors 1 and 2 tell.
    static int CountOf(int wholeOnes, int wholeHundreds) { return wholeHundreds * 100 + wholeOnes; }
    // The measurements the channel has made so far.
    int measured(uint8_t address, int channel) const;
    int requests() const;
    // The channel reads it answered, dropped, copied and damaged so far.
    struct Tally
    {
        int answered = 0;
        int dropped = 0;
        int copied = 0;
        int damaged = 0;
    };
    Tally tally() const;
    // How many times the peer has sent (or is about to send) the answer holding this
    // measurement: more than once when it was copied or replayed.
    int timesSent(uint8_t address, int channel, int count) const;

private:
    struct Unit
    {
        Misbehaviour how;
        std::map<int, int> counts; // by channel
        std::optional<std::vector<uint8_t>> lastAnswer;
        Clock::time_point lastAnswerAt{}; // when its last own answer goes out
        std::optional<std::vector<uint8_t>> copyToGlue;
        std::vector<std::vector<uint8_t>> answers; // every reading answer, for replays
    };

    void serve(std::stop_token stop);
    std::optional<std::vector<uint8_t>> answerTo(uint8_t address, int reg, int count);
    void schedule(const std::vector<uint8_t>& request, std::vector<PendingAnswer>& pending);
    void scheduleRandom(Unit& unit, const std::vector<uint8_t>& answer,
                        const std::optional<std::vector<uint8_t>>& previous, Clock::time_point now,
                        std::vector<PendingAnswer>& pending, bool outOfOrder);
    void scheduleLossy(Unit& unit, const std::vector<uint8_t>& answer, Clock::time_point now,
                       std::vector<PendingAnswer>& pending);
    // The unit's own answer at `at`, or later: never before its answer to an earlier request.
    void answerInOrder(Unit& unit, Clock::time_point at, std::vector<uint8_t> bytes,
                       std::vector<PendingAnswer>& pending);
    // A block sent at `at` whatever the unit sent before.
    void send(Clock::time_point at, std::vector<uint8_t> bytes,
              std::vector<PendingAnswer>& pending);
    // Another measurement of the channel a read answer holds.
    std::vector<uint8_t> measureAgain(uint8_t address, const std::vector<uint8_t>& answer);

    std::string linkPath_;
    int master_ = -1;
    int slave_ = -1;
    int wake_ = -1;
    int turnaroundMs_ = 0;
    mutable std::mutex mutex_;
    std::map<uint8_t, Unit> units_;
    std::mt19937 random_;
    int requests_ = 0;
    Tally tally_;
    std::map<std::pair<int, int>, int> sent_; // by channel id and count
    std::jthread thread_;
};

} // namespace zuk::test
