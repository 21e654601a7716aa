#include "link/engine/ControllerSync.h"

#include <algorithm>

namespace zuk {

void ControllerSync::CycleStarting()
{
    extraLastCycle_ = extraThisCycle_;
    extraThisCycle_ = false;
    for (auto& [key, s] : states_) {
        s.givenUp = false;
        s.doubtful = false;
        s.spoiled = false;
        s.longestAnswerMs = 0;
    }
}

void ControllerSync::AttemptEnded(int key, bool answered, bool readingShaped, qint64 sentMs)
{
    if (answered || !readingShaped)
        return;
    State& s = state(key);
    s.owed.push_back(sentMs);
    OutOfStep(key);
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

bool ControllerSync::FrameNotTaken(int key)
{
    State& s = state(key);
    if (s.owed.empty()) {
        OutOfStep(key);
        return false;
    }
    s.owed.pop_front();
    return true;
}

int ControllerSync::Owed(int key, qint64 nowMs, qint64 lateLimitMs)
{
    State& s = state(key);
    while (!s.owed.empty() && nowMs - s.owed.front() > lateLimitMs)
        s.owed.pop_front();
    return int(s.owed.size());
}

void ControllerSync::OutOfStep(int key)
{
    State& s = state(key);
    s.outOfStep = true;
    if (s.doubtful)
        s.spoiled = true;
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

void ControllerSync::ReadingAnswered(int key, qint64 sentMs, qint64 answeredMs)
{
    State& s = state(key);
    s.lastReadingSentMs = sentMs;
    s.longestAnswerMs = std::max(s.longestAnswerMs, answeredMs - sentMs);
}

void ControllerSync::Spoil(int key)
{
    State& s = state(key);
    if (s.doubtful)
        s.spoiled = true;
}

qint64 ControllerSync::QuietUntil(int key, qint64 capMs) const
{
    const auto it = states_.find(key);
    if (it == states_.end())
        return 0;
    const State& s = it->second;
    return s.lastReadingSentMs + std::min(2 * s.longestAnswerMs, capMs);
}

void ControllerSync::DoubtfulTaken(int key)
{
    state(key).doubtful = true;
}

bool ControllerSync::Doubtful(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.doubtful;
}

bool ControllerSync::SpoiledSinceDoubt(int key) const
{
    const auto it = states_.find(key);
    return it != states_.end() && it->second.spoiled;
}

void ControllerSync::DoubtSettled(int key)
{
    State& s = state(key);
    s.doubtful = false;
    s.spoiled = false;
}

} // namespace zuk
