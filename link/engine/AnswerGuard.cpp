#include "link/engine/AnswerGuard.h"

#include "link/engine/Frames.h"

namespace zuk {

namespace {

// Frames kept for the copy check; a copy comes soon after its original.
constexpr size_t kSeenKept = 16;
// Shorter blocks are noise, not a copy of anything.
constexpr int kMinCopyLength = 4;

} // namespace

bool AnswerGuard::LooksLikeAnswerTo(const Request& request, const QByteArray& frame)
{
    if (frame.size() != request.answerLength || request.frame.size() < 3)
        return false;
    // Only the old frame's answer has an even length above 8 (Modbus reads answer 2n + 5).
    if (request.answerLength == kOldAnswerLength)
        return frame[1] == request.frame[1] && frame[2] == request.frame[2];
    return frame[0] == request.frame[0] && frame[1] == request.frame[1];
}

AnswerGuard::Verdict AnswerGuard::Judge(const std::optional<Request>& waiting,
                                        const QByteArray& frame, qint64 nowMs, int copyWindowMs)
{
    const QByteArray waitingFor = waiting ? waiting->frame : QByteArray();
    if (isCopy(waitingFor, frame, nowMs, copyWindowMs))
        return Verdict::Copy;
    if (!waiting) {
        // Nobody asked: an answer after its time-out.
        const QByteArray owedFor = owed_ ? owed_->frame : QByteArray();
        if (owed_ && LooksLikeAnswerTo(*owed_, frame))
            owed_.reset();
        remember(frame, owedFor, nowMs);
        return Verdict::Late;
    }
    if (owed_ && owed_->frame != waiting->frame && LooksLikeAnswerTo(*owed_, frame)) {
        remember(frame, owed_->frame, nowMs);
        owed_.reset();
        return Verdict::Late;
    }
    return Verdict::Take;
}

void AnswerGuard::TimedOut(const Request& request)
{
    owed_ = request;
}

void AnswerGuard::Taken(const Request& request, const QByteArray& frame, qint64 nowMs)
{
    // An answer taken for a request that timed out before may be the late answer of its
    // earlier attempt: the answer of the last one is then still to come. Any other
    // answer shows the line in step again.
    if (owed_ && owed_->frame != request.frame)
        owed_.reset();
    remember(frame, request.frame, nowMs);
}

void AnswerGuard::remember(const QByteArray& frame, const QByteArray& request, qint64 nowMs)
{
    if (frame.size() < kMinCopyLength)
        return;
    seen_.push_back({frame, request, nowMs});
    while (seen_.size() > kSeenKept)
        seen_.pop_front();
}

bool AnswerGuard::isCopy(const QByteArray& waitingFor, const QByteArray& frame, qint64 nowMs,
                         int windowMs) const
{
    if (frame.size() < kMinCopyLength)
        return false;
    for (const Seen& s : seen_) {
        // A repeated answer to the same request holds the right data for it.
        if (nowMs - s.atMs >= windowMs || (!waitingFor.isEmpty() && s.request == waitingFor))
            continue;
        // Also a copy that arrived glued to another frame in one block.
        if (s.frame.contains(frame))
            return true;
    }
    return false;
}

} // namespace zuk
