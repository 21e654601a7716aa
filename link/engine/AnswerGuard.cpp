#include "link/engine/AnswerGuard.h"

#include <algorithm>

namespace zuk {

namespace {

// Frames kept for the copy check: their bytes tell a copy however late it comes.
constexpr size_t kSeenKept = 64;
// Shorter blocks are noise, not a copy of anything.
constexpr int kMinCopyLength = 4;
// In answer time-outs: the quiet wait after an unanswered request (from when it went
// out), and how long a frame counts as the original of a copy.
constexpr int kQuietAfterSend = 2;
constexpr int kCopyWindow = 3;

} // namespace

int AnswerGuard::ControllerOf(const Request& request)
{
    const int byte = request.oldFrame ? 1 : 0;
    if (request.frame.size() <= byte)
        return -1;
    return (request.oldFrame ? 0x100 : 0) | uint8_t(request.frame[byte]);
}

qint64 AnswerGuard::QuietLeft(const Request& request, qint64 nowMs, int timeoutMs) const
{
    if (!unsettled_ || unsettled_->request.frame == request.frame ||
        ControllerOf(unsettled_->request) != ControllerOf(request))
        return 0;
    const qint64 until = std::max(unsettled_->sentMs + qint64(kQuietAfterSend) * timeoutMs,
                                  unsettled_->lastFrameMs + timeoutMs);
    return std::max<qint64>(0, until - nowMs);
}

void AnswerGuard::Sent(const Request& request, qint64 nowMs)
{
    lastSentMs_ = nowMs;
    if (!unsettled_)
        return;
    if (unsettled_->request.frame == request.frame)
        unsettled_->sentMs = nowMs; // a repeat: its own answer may come late in turn
    else if (ControllerOf(unsettled_->request) == ControllerOf(request))
        unsettled_.reset(); // the line was quiet long enough
}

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
    if (waiting)
        return Verdict::Take;
    // Nobody asked: an answer after its time-out (the caller keeps it, as the answer it turns
    // out to be). The line is not quiet yet.
    if (unsettled_)
        unsettled_->lastFrameMs = nowMs;
    return Verdict::Late;
}

void AnswerGuard::Ended(const Request& request, const std::optional<QByteArray>& taken,
                        qint64 nowMs)
{
    if (taken) {
        Remember(*taken, request.frame, nowMs);
        return; // an unanswered attempt before this one keeps the line unsettled
    }
    if (!unsettled_ || unsettled_->request.frame != request.frame)
        unsettled_ = Unsettled{request, lastSentMs_, 0};
}

bool AnswerGuard::Repeats(const QByteArray& frame, const Request& waiting) const
{
    return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
        return s.request != waiting.frame && s.frame == frame;
    });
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
