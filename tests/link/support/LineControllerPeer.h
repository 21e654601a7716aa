#pragma once
// A controller at the far end of a pseudo-terminal, written from the frame descriptions
// of the line (Modbus RTU functions 3 and 17, the old 8-byte frame with its 22-byte
// answer) and not from the program's own frame builders. The port under test opens the
// device by a path that the peer owns: a symbolic link to the terminal, so that the peer
// can hang up (close its end) and come back on a new terminal at the same path.
//
// The test decides when the peer answers the reading requests (Modbus reads of the reading
// registers, from 0x0100 on unless set, and old channel reads): at once, late, late on the
// first reading after any other request only, twice (the line copies the answer), again
// (the controller answers twice), or with the answer of the request before. Every other
// request is answered at once, but, as a controller answers one request after another,
// never before its answer to an earlier request. Like a measuring controller, the peer
// may change a byte of every answer that the reader does not publish, so that no two of
// its answers are alike.

#include "link/support/PendingAnswers.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zuk::test {

class LineControllerPeer
{
public:
    enum class Answer
    {
        AtOnce,
        Late,      // after lateMs
        Twice,     // after lateMs and again gapMs later
        Previous,  // with the answer of the request before (none for the first)
        LateFirst, // the first reading after another request after lateMs, the rest at once
        Again,     // at once, and again gapMs later, measured anew
    };

    LineControllerPeer(std::string linkPath, uint8_t address);
    ~LineControllerPeer();
    LineControllerPeer(const LineControllerPeer&) = delete;
    LineControllerPeer& operator=(const LineControllerPeer&) = delete;

    bool isOpen() const { return master_ >= 0; }
    const std::string& linkPath() const { return linkPath_; }

    // The controller's contents; set before the port asks.
    void setRegisters(int reg, const std::vector<uint16_t>& values);
    void setSlaveId(uint8_t slaveId, uint8_t runIndicator);
    // An old-frame controller (silent to Modbus): its table and its channels' data bytes.
    void setOldTable(const std::vector<uint8_t>& table, uint8_t status);
    void setOldChannel(int channel, const std::vector<uint8_t>& wholes, uint8_t status);

    void answerReadings(Answer how, int lateMs = 0, int gapMs = 0);
    // The Modbus registers whose reads are readings (first..last).
    void setReadingRegisters(int first, int last);
    // Every answer holding one of these registers (or, for the old frame, this data byte
    // 0..15) gets a new low byte there.
    void varyRegisters(const std::set<int>& regs);
    void varyOldDataByte(int index);
    // Every answer takes this long to come (the time a controller turns round in).
    void setTurnaround(int ms);

    // Closes the far end and removes the path: the port sees the line hang up.
    void hangUp();
    // A new terminal at the same path, answering as before.
    bool comeBack();

    int requests() const;

private:
    using Clock = std::chrono::steady_clock;

    bool open();
    void close();
    void serve(std::stop_token stop);
    // The request at the front of `in`, if a whole one is there (damaged bytes are dropped).
    std::optional<std::vector<uint8_t>> takeRequest(std::vector<uint8_t>& in);
    std::optional<std::vector<uint8_t>> answerTo(const std::vector<uint8_t>& request);
    bool isReading(const std::vector<uint8_t>& request) const;
    void schedule(const std::vector<uint8_t>& request, std::vector<PendingAnswer>& pending);

    std::string linkPath_;
    uint8_t address_;
    int master_ = -1;
    int slave_ = -1;
    int wake_ = -1;
    mutable std::mutex mutex_;
    std::map<int, uint16_t> registers_;
    std::optional<uint8_t> slaveId_;
    uint8_t runIndicator_ = 0xFF;
    bool oldFrame_ = false;
    std::vector<uint8_t> oldTable_;
    uint8_t oldTableStatus_ = 0;
    std::map<int, std::pair<std::vector<uint8_t>, uint8_t>> oldChannels_;
    Answer how_ = Answer::AtOnce;
    int lateMs_ = 0;
    int gapMs_ = 0;
    std::optional<std::vector<uint8_t>> previousAnswer_;
    bool lastWasReading_ = false;
    Clock::time_point lastAnswerAt_{}; // when its last own answer goes out
    int firstReadingRegister_ = 0x0100;
    int lastReadingRegister_ = 0xFFFF;
    std::set<int> varyingRegisters_;
    std::optional<int> varyingOldByte_;
    uint8_t variation_ = 0;
    int turnaroundMs_ = 0;
    int requests_ = 0;
    std::jthread thread_;
};

// CRC-16 of Modbus RTU as the standard gives it (for frames a peer builds).
uint16_t PeerCrc(const uint8_t* bytes, size_t length);

} // namespace zuk::test
