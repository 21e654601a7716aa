#pragma once
// The answers a peer on a pseudo-terminal has yet to send, each at its own time.

#include <chrono>
#include <cstdint>
#include <vector>

namespace zuk::test {

struct PendingAnswer
{
    std::chrono::steady_clock::time_point at;
    std::vector<uint8_t> bytes;
};

// How long until the first answer is due (ms; -1: none is pending), as poll() takes it.
int MsToNextAnswer(const std::vector<PendingAnswer>& pending);
// Writes the answers that are due to `fd`, in the order of their times.
void WriteDueAnswers(int fd, std::vector<PendingAnswer>& pending);

} // namespace zuk::test
