#include "link/engine/AnswerGuard.h"

#include <algorithm>

namespace zuk {

namespace {

// Frames kept for the copy check: their bytes tell a copy however late it comes.
constexpr size_t kSeenKept = 64;
// Shorter blocks are noise, not a copy of anything.
constexpr int kMinCopyLength = 4;
// In answer time-outs: how long a frame counts as the original of a copy.
constexpr int kCopyWindow = 3;

} // namespace

AnswerGuard::Verdict AnswerGuard::Judge(const std::optional<Request>& waiting,
                                        const QByteArray& frame, qint64 nowMs, int timeoutMs,
                                        bool copiesSeen)
{
    if (const Seen* s =
            original(waiting ? waiting->frame : QByteArray(), frame, nowMs, timeoutMs)) {
        const bool recent = nowMs - s->atMs < qint64(kCopyWindow) * timeoutMs;
        if (waiting && s->frame.size() == frame.size() && !(recent && copiesSeen))
            return Verdict::Doubtful;
        lastCopyOriginalMs_ = s->atMs;
        return Verdict::Copy;
    }
    // Nobody asked: an answer after its time-out, or one more than asked (the caller accounts
    // for it).
    return waiting ? Verdict::Take : Verdict::Late;
}

bool AnswerGuard::Repeats(const QByteArray& frame, const Request& waiting) const
{
    return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
        return s.request != waiting.frame && s.frame == frame;
    });
}

bool AnswerGuard::RepeatsOld(const Request& waiting, const QByteArray& frame, qint64 nowMs,
                             int timeoutMs) const
{
    const qint64 window = qint64(kCopyWindow) * timeoutMs;
    const Seen* s = original(waiting.frame, frame, nowMs, timeoutMs);
    return s && nowMs - s->atMs >= window &&
           std::none_of(takenInDoubt_.begin(), takenInDoubt_.end(), [&](const auto& taken) {
               return taken.first == frame && nowMs - taken.second < window;
           });
}

void AnswerGuard::RememberTakenInDoubt(const QByteArray& frame, qint64 nowMs)
{
    takenInDoubt_.emplace_back(frame, nowMs);
    while (takenInDoubt_.size() > kSeenKept)
        takenInDoubt_.pop_front();
}

qint64 AnswerGuard::CopyWindowEnd(int timeoutMs) const
{
    return lastCopyOriginalMs_ + qint64(kCopyWindow) * timeoutMs;
}

void AnswerGuard::Remember(const QByteArray& frame, const QByteArray& request, qint64 nowMs)
{
    if (frame.size() < kMinCopyLength)
        return;
    seen_.push_back({frame, request, nowMs});
    while (seen_.size() > kSeenKept)
        seen_.pop_front();
}

const AnswerGuard::Seen* AnswerGuard::original(const QByteArray& waitingFor,
                                               const QByteArray& frame, qint64 nowMs,
                                               int timeoutMs) const
{
    if (frame.size() < kMinCopyLength)
        return nullptr;
    // The newest first: it tells whether the copy is within the copy window.
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) {
        const Seen& s = *it;
        // A repeated answer to the same request holds the right data for it.
        if (!waitingFor.isEmpty() && s.request == waitingFor)
            continue;
        // Also a copy that arrived glued to another frame in one block. Most frames are
        // answers of one length, which a plain comparison tells apart at once.
        const bool recent = nowMs - s.atMs < qint64(kCopyWindow) * timeoutMs;
        if (s.frame.size() == frame.size() ? s.frame == frame : recent && s.frame.contains(frame))
            return &s;
    }
    return nullptr;
}

} // namespace zuk
