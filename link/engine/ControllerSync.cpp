#include "link/engine/ControllerSync.h"

namespace zuk {

const ControllerSync::State* ControllerSync::find(int key) const
{
    const auto it = states_.find(key);
    return it == states_.end() ? nullptr : &it->second;
}

void ControllerSync::refuseDoubt(State& s)
{
    if (s.inDoubt)
        s.refused.insert(*s.inDoubt);
    s.inDoubt.reset();
}

void ControllerSync::refuseUnconfirmed(State& s)
{
    refuseDoubt(s);
    s.refused.insert(s.assumed.begin(), s.assumed.end());
    s.assumed.clear();
}

void ControllerSync::CycleStarting()
{
    for (auto& [key, s] : states_) {
        s.copies.NextCycle();
        s.extraFrames.NextCycle();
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
        s.owed.clear();
        s.outOfStep = true;
    }
}

void ControllerSync::AttemptUnanswered(int key, const QByteArray& request)
{
    state(key).owed.push_back(request);
}

std::optional<QByteArray> ControllerSync::FrameNotTaken(int key)
{
    State& s = state(key);
    s.outOfStep = true;
    std::optional<QByteArray> answers;
    // The reading in doubt was a copy, and this is its own answer come after it: the line
    // copies.
    if (s.inDoubt) {
        answers = s.doubtRequest;
        s.copies.Seen();
        refuseDoubt(s);
    }
    if (!s.owed.empty()) {
        if (!answers)
            answers = s.owed.front();
        s.owed.pop_front();
        return answers;
    }
    if (!answers) {
        s.extraFrames.Seen();
        refuseUnconfirmed(s);
    }
    return answers;
}

void ControllerSync::OutOfStep(int key)
{
    State& s = state(key);
    refuseDoubt(s);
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

int ControllerSync::Owed(int key) const
{
    const State* s = find(key);
    return s ? int(s->owed.size()) : 0;
}

void ControllerSync::ReadingTaken(int key, qint64 serial, bool inDoubt, const QByteArray& request)
{
    State& s = state(key);
    if (inDoubt) {
        s.inDoubt = serial;
        s.doubtRequest = request;
    }
    // A repeat answered while earlier attempts are owed holds this request's data whichever
    // attempt it answers.
    else if (s.tookSinceSync && s.owed.empty()) {
        s.assumed.push_back(serial);
    }
    s.tookSinceSync = true;
}

std::optional<QByteArray> ControllerSync::DoubtfulRequest(int key) const
{
    const State* s = find(key);
    if (!s || !s->inDoubt)
        return std::nullopt;
    return s->doubtRequest;
}

bool ControllerSync::NeedsSync(int key) const
{
    const State* s = find(key);
    if (!s)
        return false;
    return !s->owed.empty() || s->outOfStep || s->inDoubt ||
           (s->extraFrames.Any() && s->tookSinceSync);
}

bool ControllerSync::Unconfirmed(int key) const
{
    const State* s = find(key);
    return s && (s->inDoubt || !s->assumed.empty());
}

void ControllerSync::Synced(int key)
{
    State& s = state(key);
    s.owed.clear();
    s.outOfStep = false;
    s.tookSinceSync = false;
    s.assumed.clear();
    s.inDoubt.reset();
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
