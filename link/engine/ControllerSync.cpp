#include "link/engine/ControllerSync.h"

#include "link/engine/SyncRequest.h"

#include <algorithm>

namespace zuk {

namespace {

// Answer times kept to tell how long the controller takes to answer.
constexpr size_t kAnswerTimesKept = 16;
constexpr uint8_t kReadRegisters = 3;

// Whether the answers of two requests of one controller look alike: the same command, and
// for a register read the same count.
bool AnswersAlike(bool oldFrame, const QByteArray& a, const QByteArray& b)
{
    if (a.size() < 6 || b.size() < 6)
        return a == b;
    if (oldFrame)
        return a[2] == b[2];
    return a[1] == b[1] && (uint8_t(a[1]) != kReadRegisters || (a[4] == b[4] && a[5] == b[5]));
}

// Whether `frame` could be the answer to `request`: its command, and for a register read its
// byte count. A Modbus exception may answer any request of its function.
bool CouldAnswer(bool oldFrame, const QByteArray& request, const QByteArray& frame)
{
    if (request.size() < 6 || frame.size() < 4)
        return false;
    if (oldFrame)
        return frame[2] == request[2];
    const uint8_t function = uint8_t(frame[1]);
    if ((function & 0x7F) != uint8_t(request[1]))
        return false;
    if ((function & 0x80) || function != kReadRegisters)
        return true;
    const int count = (uint8_t(request[4]) << 8) | uint8_t(request[5]);
    return uint8_t(frame[2]) == 2 * count;
}

} // namespace

const ControllerSync::State* ControllerSync::find(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? nullptr : &it->second;
}

bool ControllerSync::payable(const State& s, const Debt& d, qint64 nowMs, bool oldFrame)
{
    if (nowMs >= d.payableUntilMs)
        return false;
    // A controller seen answering late may answer any attempt late: the whole window.
    if (nowMs < d.shortUntilMs || s.late.Any())
        return true;
    return std::none_of(s.prompt.begin(), s.prompt.end(), [&](const auto& p) {
        return p.second > d.sentMs && AnswersAlike(oldFrame, p.first, d.request);
    });
}

void ControllerSync::dropClosed(State& s, qint64 nowMs)
{
    std::erase_if(s.debts, [&](const Debt& d) { return nowMs >= d.payableUntilMs; });
}

void ControllerSync::refuseUnconfirmed(State& s)
{
    s.refused.insert(s.inDoubt.begin(), s.inDoubt.end());
    s.refused.insert(s.assumed.begin(), s.assumed.end());
    s.inDoubt.clear();
    s.assumed.clear();
}

void ControllerSync::refuseInDoubt(State& s)
{
    // A reading taken with another request's bytes may have been a copy, and a frame not taken
    // its own answer come after it.
    if (s.inDoubt.empty())
        return;
    s.copies.Seen();
    s.refused.insert(s.inDoubt.begin(), s.inDoubt.end());
    s.inDoubt.clear();
}

void ControllerSync::CycleStarting()
{
    for (auto& [key, s] : states_) {
        s.copies.NextCycle();
        s.extraFrames.NextCycle();
        s.late.NextCycle();
        if (!s.extraFrames.Any())
            s.longestExtraGapMs = 0;
        s.givenUp = false;
    }
}

void ControllerSync::CycleEnded()
{
    for (auto& [key, s] : states_)
        s.givenUp = false;
}

void ControllerSync::LineReset()
{
    for (auto& [key, s] : states_) {
        s.debts.clear();
        s.outOfStep = true;
    }
}

void ControllerSync::AttemptUnanswered(int key, const QByteArray& request, qint64 call,
                                       qint64 sentMs, qint64 shortUntilMs, qint64 payableUntilMs)
{
    state(key).debts.push_back({request, call, sentMs, shortUntilMs, payableUntilMs});
}

void ControllerSync::AnsweredPromptly(int key, const QByteArray& request, qint64 atMs)
{
    State& s = state(key);
    const bool oldFrame = KeyIsOldFrame(key);
    const auto kind = std::find_if(s.prompt.begin(), s.prompt.end(), [&](const auto& p) {
        return AnswersAlike(oldFrame, p.first, request);
    });
    if (kind == s.prompt.end())
        s.prompt.emplace_back(request, atMs);
    else
        kind->second = std::max(kind->second, atMs);
}

void ControllerSync::TakenWhileOwed(int key, qint64 call, qint64 sentMs)
{
    State& s = state(key);
    const auto own = std::find_if(s.debts.begin(), s.debts.end(),
                                  [call](const Debt& d) { return d.call == call; });
    if (own == s.debts.end())
        return;
    // Its answer is now expected as late after the later attempt; its windows stay those of
    // the first attempt, so that a request repeated again and again does not keep its debt
    // open for ever.
    Debt moved = *own;
    s.debts.erase(own);
    moved.sentMs = sentMs;
    s.debts.push_back(moved);
}

std::optional<qint64> ControllerSync::NextLateAnswer(int key, qint64 fromMs, qint64 call,
                                                     const QByteArray& like,
                                                     qint64 latenessMs) const
{
    const State* s = find(key);
    if (!s)
        return std::nullopt;
    const bool oldFrame = KeyIsOldFrame(key);
    std::optional<qint64> next;
    for (const Debt& d : s->debts) {
        const qint64 at = d.sentMs + latenessMs;
        if (d.call != call && payable(*s, d, fromMs, oldFrame) && at >= fromMs &&
            AnswersAlike(oldFrame, d.request, like))
            next = std::min(at, next.value_or(at));
    }
    return next;
}

int ControllerSync::OwedLapsedToo(int key, qint64 nowMs, qint64 call, const QByteArray& like) const
{
    const State* s = find(key);
    if (!s)
        return 0;
    const bool oldFrame = KeyIsOldFrame(key);
    return int(std::count_if(s->debts.begin(), s->debts.end(), [&](const Debt& d) {
        return nowMs < d.payableUntilMs && d.call != call &&
               AnswersAlike(oldFrame, d.request, like);
    }));
}

int ControllerSync::Owed(int key, qint64 nowMs, std::optional<qint64> call,
                         const QByteArray& like) const
{
    const State* s = find(key);
    if (!s)
        return 0;
    const bool oldFrame = KeyIsOldFrame(key);
    return int(std::count_if(s->debts.begin(), s->debts.end(), [&](const Debt& d) {
        return payable(*s, d, nowMs, oldFrame) && (!call || d.call != *call) &&
               (like.isEmpty() || AnswersAlike(oldFrame, d.request, like));
    }));
}

ControllerSync::NotTaken ControllerSync::FrameNotTaken(int key, const QByteArray& frame,
                                                       qint64 nowMs, MayAnswer mayAnswer)
{
    State& s = state(key);
    const bool oldFrame = KeyIsOldFrame(key);
    dropClosed(s, nowMs);
    NotTaken result;
    refuseInDoubt(s);
    auto debt = std::find_if(s.debts.begin(), s.debts.end(), [&](const Debt& d) {
        return payable(s, d, nowMs, oldFrame) && CouldAnswer(oldFrame, d.request, frame);
    });
    // One whose short window is over, the controller having answered promptly since: it may
    // answer some attempts late after all. All of its debts are payable again. A cut-short
    // attempt's own answer in its time is the likelier story, and tells nothing of lateness.
    if (debt == s.debts.end() && mayAnswer != MayAnswer::CutShort) {
        debt = std::find_if(s.debts.begin(), s.debts.end(),
                            [&](const Debt& d) { return CouldAnswer(oldFrame, d.request, frame); });
        if (debt != s.debts.end())
            s.late.Seen();
    }
    if (debt != s.debts.end()) {
        result.answers = debt->request;
        result.paidSentMs = debt->sentMs;
        result.paidShortUntilMs = debt->shortUntilMs;
        result.paidPayableUntilMs = debt->payableUntilMs;
        s.debts.erase(debt);
        return result;
    }
    if (mayAnswer != MayAnswer::Nothing)
        return result;
    // Nothing it owes can explain it: the controller sends more than it is asked, in an
    // order nobody can tell. What was assumed of it is not vouched for any more.
    result.extra = true;
    s.outOfStep = true;
    s.extraFrames.Seen();
    if (s.lastTakenMs)
        s.longestExtraGapMs = std::max(s.longestExtraGapMs, nowMs - *s.lastTakenMs);
    refuseUnconfirmed(s);
    return result;
}

void ControllerSync::AnsweredAgain(int key, qint64 call, qint64 nowMs)
{
    State& s = state(key);
    dropClosed(s, nowMs);
    refuseInDoubt(s);
    const auto own = std::find_if(s.debts.begin(), s.debts.end(),
                                  [call](const Debt& d) { return d.call == call; });
    if (own != s.debts.end())
        s.debts.erase(own);
}

void ControllerSync::OutOfStep(int key)
{
    State& s = state(key);
    refuseUnconfirmed(s);
    s.outOfStep = true;
}

void ControllerSync::CopySeen(int key)
{
    state(key).copies.Seen();
}

bool ControllerSync::CopiesSeen(int key) const
{
    const State* s = find(key);
    return s && s->copies.Any();
}

void ControllerSync::AnsweredLate(int key)
{
    state(key).late.Seen();
}

bool ControllerSync::AnswersLate(int key) const
{
    const State* s = find(key);
    return s && s->late.Any();
}

bool ControllerSync::SendsMore(int key) const
{
    const State* s = find(key);
    return s && s->extraFrames.Any();
}

qint64 ControllerSync::LongestExtraGap(int key) const
{
    const State* s = find(key);
    return s ? s->longestExtraGapMs : 0;
}

void ControllerSync::FrameArrived(int key, qint64 atMs)
{
    State& s = state(key);
    s.lastFrameMs = std::max(atMs, s.lastFrameMs.value_or(atMs));
}

std::optional<qint64> ControllerSync::LastFrameMs(int key) const
{
    const State* s = find(key);
    return s ? s->lastFrameMs : std::nullopt;
}

void ControllerSync::AnswerTaken(int key, qint64 atMs, qint64 latencyMs)
{
    State& s = state(key);
    s.lastTakenMs = atMs;
    s.answerTimes.push_back(latencyMs);
    while (s.answerTimes.size() > kAnswerTimesKept)
        s.answerTimes.pop_front();
}

std::optional<qint64> ControllerSync::LongestAnswerTime(int key) const
{
    const State* s = find(key);
    if (!s || s->answerTimes.empty())
        return std::nullopt;
    return *std::max_element(s->answerTimes.begin(), s->answerTimes.end());
}

void ControllerSync::ReadingTaken(int key, qint64 serial, bool inDoubt)
{
    State& s = state(key);
    if (inDoubt)
        s.inDoubt.push_back(serial);
    else if (s.tookSinceSync)
        s.assumed.push_back(serial);
    s.tookSinceSync = true;
}

bool ControllerSync::NeedsSync(int key) const
{
    const State* s = find(key);
    if (!s)
        return false;
    return s->outOfStep || (s->extraFrames.Any() && s->tookSinceSync);
}

bool ControllerSync::Unconfirmed(int key) const
{
    const State* s = find(key);
    return s && (!s->inDoubt.empty() || !s->assumed.empty());
}

void ControllerSync::Synced(int key)
{
    State& s = state(key);
    s.outOfStep = false;
    s.tookSinceSync = false;
    s.assumed.clear();
    s.inDoubt.clear();
}

std::set<qint64> ControllerSync::TakeRefused(int key)
{
    State& s = state(key);
    std::set<qint64> refused;
    refused.swap(s.refused);
    return refused;
}

void ControllerSync::GiveUp(int key, int result)
{
    State& s = state(key);
    refuseUnconfirmed(s);
    s.givenUp = true;
    s.giveUpResult = result;
}

bool ControllerSync::GivenUp(int key) const
{
    const State* s = find(key);
    return s && s->givenUp;
}

int ControllerSync::GiveUpResult(int key) const
{
    const State* s = find(key);
    return s ? s->giveUpResult : 0;
}

} // namespace zuk
