#include "link/engine/ControllerSync.h"

#include <algorithm>

namespace zuk {

namespace {
// A frame that comes later than this after the frame before it is a late answer rather than
// a repeat: no quiet gap would keep it from a reading, and the debts and the held readings
// deal with it. A copy of a line's converter comes well within it.
constexpr qint64 kLongestRepeatDelayMs = 3000;
} // namespace

void ControllerSync::CycleStarting()
{
    for (auto& [key, s] : states_) {
        s.extraLastCycle = s.extraThisCycle;
        s.extraThisCycle = false;
        // A clean cycle: how late its repeats came once says nothing of the line now.
        if (!s.extraLastCycle)
            s.longestExtraDelayMs = 0;
        if (s.failedReadings == 0)
            s.losesAnswers = false;
        s.givenUp = false;
        s.failedReadings = 0;
        s.troubled = false;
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
        s.owed.clear();
        s.outOfStep = true; // what it sends first may still be an answer of before
    }
}

void ControllerSync::RequestSent(int key, bool reading, qint64 sentMs)
{
    State& s = state(key);
    s.inGap = false;
    if (reading)
        s.lastReadingSentMs = sentMs;
}

void ControllerSync::AttemptEnded(int key, bool answered, bool readingShaped, qint64 sentMs,
                                  qint64 lateLimitMs)
{
    State& s = state(key);
    if (answered) {
        s.inGap = true;
        return;
    }
    if (!readingShaped)
        return;
    // Silence puts nothing wrong in the readings held back: only what comes later may.
    s.owed.push_back({sentMs + lateLimitMs, false});
    s.outOfStep = true;
}

bool ControllerSync::FrameNotTaken(int key)
{
    State& s = state(key);
    if (s.owed.empty()) {
        ExtraFrame(key);
        return false;
    }
    s.owed.pop_front();
    return true;
}

void ControllerSync::ExtraFrame(int key, std::optional<qint64> repeatsMs)
{
    State& s = state(key);
    // On a controller known to send extra frames, and asked only after a quiet gap, a frame
    // in the gap repeats the answer before it; unless an answer it was forgiven is still on
    // its way, which may have been taken for the answer before.
    const bool harmless = s.inGap && CopiesSeen(key) && !s.forgave;
    s.extraThisCycle = true;
    s.losesAnswers = false; // what it owed may come late after all
    // The delay of a repeat is counted from the frame it repeats, never from the program's
    // own waits: those would make each gap longer than the one before.
    const qint64 original = repeatsMs.value_or(s.frameBeforeMs);
    if (original >= 0 && s.lastFrameMs > original)
        s.longestExtraDelayMs = std::max(s.longestExtraDelayMs, s.lastFrameMs - original);
    s.longestExtraDelayMs = std::min(s.longestExtraDelayMs, kLongestRepeatDelayMs);
    if (!harmless)
        OutOfStep(key);
}

void ControllerSync::FrameSeen(int key, qint64 nowMs)
{
    State& s = state(key);
    s.frameBeforeMs = s.lastFrameMs;
    s.lastFrameMs = nowMs;
}

int ControllerSync::Owed(int key, qint64 nowMs)
{
    State& s = state(key);
    while (!s.owed.empty() && nowMs > s.owed.front().lostAtMs) {
        s.owed.pop_front();
        s.losesAnswers = true;
    }
    return int(s.owed.size());
}

void ControllerSync::ForgiveDebts(int key)
{
    State& s = state(key);
    s.forgave = s.forgave || !s.owed.empty();
    s.troubled = s.troubled || s.forgave;
    s.owed.clear();
    s.outOfStep = true;
}

void ControllerSync::ReadingFailed(int key)
{
    State& s = state(key);
    ++s.failedReadings;
    for (State::Debt& d : s.owed)
        d.slow = true;
}

bool ControllerSync::OwesSlowly(int key) const
{
    const auto it = states_.find(key);
    if (it == states_.end())
        return false;
    for (const State::Debt& d : it->second.owed)
        if (d.slow)
            return true;
    return false;
}

bool ControllerSync::LosesAnswers(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.losesAnswers;
}

int ControllerSync::FailedReadings(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? 0 : it->second.failedReadings;
}

void ControllerSync::OutOfStep(int key)
{
    State& s = state(key);
    s.outOfStep = true;
    s.troubled = true;
    if (s.holding && s.spoiledAtMs < 0)
        s.spoiledAtMs = std::max<qint64>(0, s.lastFrameMs);
}

void ControllerSync::InStepAgain(int key)
{
    state(key).outOfStep = false;
}

bool ControllerSync::InStep(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() || !it->second.outOfStep;
}

void ControllerSync::GiveUp(int key, int result)
{
    State& s = state(key);
    s.givenUp = true;
    s.giveUpResult = result;
}

bool ControllerSync::GivenUp(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.givenUp;
}

int ControllerSync::GiveUpResult(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? 0 : it->second.giveUpResult;
}

bool ControllerSync::CopiesSeen(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && (it->second.extraThisCycle || it->second.extraLastCycle);
}

qint64 ControllerSync::QuietGap(int key, qint64 answerTimeoutMs, qint64 capMs) const
{
    const auto it = states_.find(key);
    const qint64 extra = it == states_.end() ? 0 : it->second.longestExtraDelayMs;
    return std::min(std::max(answerTimeoutMs, extra * 2), std::max(answerTimeoutMs, capMs));
}

qint64 ControllerSync::LastFrameMs(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? -1 : it->second.lastFrameMs;
}

void ControllerSync::HoldReadings(int key)
{
    State& s = state(key);
    if (s.holding)
        return;
    s.holding = true;
    s.spoiledAtMs = -1;
}

bool ControllerSync::Holding(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.holding;
}

bool ControllerSync::Spoiled(int key, qint64 dueMs) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.spoiledAtMs >= 0 && it->second.spoiledAtMs < dueMs;
}

qint64 ControllerSync::QuietUntil(int key, qint64 quietMs) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? 0 : it->second.lastReadingSentMs + quietMs;
}

bool ControllerSync::Troubled(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.troubled;
}

void ControllerSync::NoteDoubt(int key)
{
    state(key).troubled = true;
}

void ControllerSync::ReadingsSettled(int key)
{
    State& s = state(key);
    s.holding = false;
    s.forgave = false;
    s.troubled = false;
    s.spoiledAtMs = -1;
}

} // namespace zuk
