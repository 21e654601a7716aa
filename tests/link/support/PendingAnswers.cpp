/*
 * Answers are timed byte writes: MsToNextAnswer turns the earliest due time into a poll()
 * time-out, and WriteDueAnswers, called after poll() returns, writes and removes each answer whose
 * time has come.
 */
#include "link/support/PendingAnswers.h"

#include <algorithm>
#include <unistd.h>

namespace zuk::test {

int MsToNextAnswer(const std::vector<PendingAnswer>& pending)
{
    if (pending.empty())
        return -1;
    const auto next =
        std::min_element(pending.begin(), pending.end(),
                         [](const PendingAnswer& a, const PendingAnswer& b) { return a.at < b.at; })
            ->at;
    // A due time already past gives 0, so poll() returns at once.
    return int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          next - std::chrono::steady_clock::now())
                                          .count()));
}

void WriteDueAnswers(int fd, std::vector<PendingAnswer>& pending)
{
    // A stable sort keeps answers due at the same moment in the order they were added.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PendingAnswer& a, const PendingAnswer& b) { return a.at < b.at; });
    const auto now = std::chrono::steady_clock::now();
    while (!pending.empty() && pending.front().at <= now) {
        const std::vector<uint8_t>& bytes = pending.front().bytes;
        (void)::write(fd, bytes.data(), bytes.size());
        pending.erase(pending.begin());
    }
}

} // namespace zuk::test
