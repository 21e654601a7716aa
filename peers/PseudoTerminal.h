#pragma once
// A pseudo-terminal pair in raw mode for talking to a serial peer (tests, benchmarks), with
// reads that always end (by count, by a pause of the line, or by a time-out).

#include <cstdint>
#include <string>
#include <vector>

namespace peers {

// Opens a pseudo-terminal pair, both ends raw at 9600 baud; false when none can be had.
bool OpenRawPseudoTerminal(int& master, int& slave, std::string& slaveName);

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return master_ >= 0 && slave_ >= 0; }
    // The device name of the far end, for a peer that opens it by name.
    const std::string& slaveName() const { return slaveName_; }

    // Writes all bytes on our end; false on an error.
    bool write(const uint8_t* bytes, int length);
    // Reads until `length` bytes have come or `timeoutMs` has passed.
    std::vector<uint8_t> readExactly(int length, int timeoutMs);
    // Reads one frame: waits up to `timeoutMs` for its first byte, then ends it at a
    // pause longer than `pauseMs`.
    std::vector<uint8_t> readFrame(int timeoutMs, int pauseMs = 100);

    // The bit rate the far end has set on the line, read from our end (-1 when the
    // system cannot tell): any rate, also one without a terminal speed code.
    int lineBitRate() const;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
};

} // namespace peers
