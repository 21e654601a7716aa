#pragma once
// Whether the line is in step with each controller: whether the next frame a controller
// sends can only be the answer to the next request it is sent.
//
// A read answer carries nothing that names the channel it was asked for, and every channel
// read of one controller has the same length. What tells whose answer a frame is, is order:
// a controller answers its requests one after another, so an answer to a later request
// settles every earlier one: whatever was still owed before it is lost, never late. Only a
// converter's copy may come at any later moment, and a copy is told by its bytes.
//  - An attempt whose answer could pass for a reading and that got no good answer is owed:
//    its answer may still come, before any answer to a later request.
//  - The sync request's answer cannot pass for a reading (SyncRequest.h). When it comes,
//    the account is settled: what was owed is lost, and every reading taken before it is
//    confirmed. So a controller that owes anything, sent a frame nobody asked for, or has a
//    reading in doubt answers its sync request before its next reading, and every turn of a
//    controller that took more than one reading ends with it. One that does not answer it
//    is not read again in the cycle.
//  - The first reading after a sync answer is certain: nothing before it can come any more.
//    A reading after it is assumed: the controller answers once a request. A frame of the
//    controller that is not taken pays the oldest debt; when nothing is owed, it is one
//    frame more than asked, and every assumed reading since the last sync answer may be the
//    one before's answer: they are refused. Such a controller answers its sync request
//    before every reading in this cycle and the next.
//  - A reading taken with the bytes of another request's answer is in doubt (a copy, or a
//    channel that measures alike). A frame of the controller before the next sync answer
//    shows that the reading's own answer came after the copy: that reading alone is
//    refused. Nothing before the sync answer confirms it.
//
// Controllers are told apart by their key: the bus address, and whether they speak the
// old frame.

#include <QByteArray>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zuk {

class ControllerSync
{
public:
    // A new poll cycle: every controller may be asked again, and one that sent no copy or
    // extra frame in the cycle before is no longer taken for one that does.
    void CycleStarting();
    // The cycle ended: a controller given up may be asked again (in step mode).
    void CycleEnded();
    // The line went or came back: nothing sent before can be answered on it now, and what
    // a controller sends first may still be an answer of before.
    void LineReset();

    // An attempt of `request`, whose answer could pass for a reading, got no good answer: it
    // is owed.
    void AttemptUnanswered(int key, const QByteArray& request);
    // A whole frame of the controller that was not taken as an answer. Returns the request
    // it answers: the reading's in doubt, whose own answer it is, or the oldest owed; none
    // when it is one frame more than asked.
    std::optional<QByteArray> FrameNotTaken(int key);
    // The controller answered with a wrong frame, or sent noise nobody asked for.
    void OutOfStep(int key);
    // A frame of the controller was dropped as a copy of an earlier one.
    void CopySeen(int key);
    // Whether the controller sent copies in this cycle or the one before.
    bool CopiesSeen(int key) const;
    // Answers still owed.
    int Owed(int key) const;

    // A reading (numbered `serial`) was taken for `request`; `inDoubt` when its bytes are
    // another request's answer's.
    void ReadingTaken(int key, qint64 serial, bool inDoubt, const QByteArray& request);
    // The request of the reading in doubt, if there is one.
    std::optional<QByteArray> DoubtfulRequest(int key) const;
    // Whether the controller must answer its sync request before its next reading.
    bool NeedsSync(int key) const;
    // Whether readings of it wait for its next sync answer.
    bool Unconfirmed(int key) const;
    // Its sync request was answered: the account is settled.
    void Synced(int key);
    // The readings refused since the last call, by serial.
    std::set<qint64> TakeRefused(int key);

    // The controller is not asked again in this cycle; `result` is what its requests give.
    // Readings that wait for its sync answer are refused.
    void GiveUp(int key, int result);
    bool GivenUp(int key) const;
    int GiveUpResult(int key) const;

private:
    // Something seen in this cycle or the one before.
    struct Recent
    {
        bool thisCycle = false;
        bool lastCycle = false;
        void Seen() { thisCycle = true; }
        void NextCycle() { lastCycle = std::exchange(thisCycle, false); }
        bool Any() const { return thisCycle || lastCycle; }
    };
    struct State
    {
        std::deque<QByteArray> owed; // the requests of the attempts owed, oldest first
        bool outOfStep = false;
        bool tookSinceSync = false;
        std::vector<qint64> assumed;   // readings since the last sync answer, after the first
        std::optional<qint64> inDoubt; // the reading whose bytes are another's
        QByteArray doubtRequest;
        std::set<qint64> refused;
        bool givenUp = false;
        int giveUpResult = 0;
        Recent copies;
        Recent extraFrames;
    };
    State& state(int key) { return states_[key]; }
    const State* find(int key) const;
    static void refuseDoubt(State& s);
    static void refuseUnconfirmed(State& s);

    std::map<int, State> states_;
};

} // namespace zuk
