#pragma once
// Whether the line is in step with each controller: whether the next frame a controller
// sends can only be the answer to the next request it is sent.
//
// A read answer carries nothing that names the channel it was asked for, and every channel
// read of one controller has the same length. So a controller is read only while the
// exchange can account for every frame it has sent:
//  - Every attempt that got no good answer is owed: its answer may still come, however late
//    and in whatever order. A whole frame of that controller that is not its request's good
//    answer pays the oldest debt. Before a reading request the exchange waits for the debts
//    to be paid; a controller that still owes when that wait ends is not read again in this
//    cycle.
//  - A controller that answered a request with a wrong frame is out of step (a line one
//    answer behind answers every request with the frame of the one before). It is read again
//    only after a request whose answer cannot pass for a reading (another length or
//    function, the old frame's table command) was answered.
//  - A reading whose answer has the bytes of another channel's answer of a moment ago is
//    doubtful: it may be a copy made by the line, and then the channel's own answer is still
//    on its way and would be taken for the next channel's. While the line has shown no copy
//    such an answer is taken, but the controller's readings from then on are held back
//    until the controller has been quiet after its last reading request for twice the
//    longest time it took to answer one: a frame it sends meanwhile that nobody owes spoils
//    them.
//
// Controllers are told apart by their key: the bus address, and whether they speak the
// old frame.

#include <QtGlobal>

#include <deque>
#include <map>

namespace zuk {

class ControllerSync
{
public:
    // A new poll cycle: every controller may be asked again; copies seen two cycles ago no
    // longer count.
    void CycleStarting();
    // The cycle ended: a controller given up may be asked again (in step mode).
    void CycleEnded();
    // The line went or came back: nothing sent before can be answered on it now.
    void LineReset();

    // An attempt to the controller ended: with a frame taken as its answer, or unanswered.
    // Only an attempt whose answer could pass for a reading is owed when unanswered: no
    // other answer can be taken for one.
    void AttemptEnded(int key, bool answered, bool readingShaped, qint64 sentMs);
    // A frame of the controller that was not taken as the answer to a request. Returns true
    // when the controller owed it; otherwise the frame is one more than it was asked for.
    bool FrameNotTaken(int key);
    // Unanswered attempts whose answers may still come (older ones count as lost).
    int Owed(int key, qint64 nowMs, qint64 lateLimitMs);

    // The controller answered out of order or with a wrong frame.
    void OutOfStep(int key);
    void InStepAgain(int key);
    bool InStep(int key) const;

    // The controller is not asked again in this cycle; `result` is what its requests give.
    void GiveUp(int key, int result);
    bool GivenUp(int key) const;
    int GiveUpResult(int key) const;

    // The line sent a frame nobody asked for, or one more than asked for: it may copy.
    void ExtraFrameSeen() { extraThisCycle_ = true; }
    bool CopiesSeen() const { return extraThisCycle_ || extraLastCycle_; }

    // A reading request was answered well: when it went out and when its answer came.
    void ReadingAnswered(int key, qint64 sentMs, qint64 answeredMs);
    // A doubtful answer was taken from the controller; its readings wait for confirmation.
    void DoubtfulTaken(int key);
    bool Doubtful(int key) const;
    // The line copied a frame while the controller's readings are held back.
    void Spoil(int key);
    // Whether anything went wrong with the controller since its first doubtful answer.
    bool SpoiledSinceDoubt(int key) const;
    // Until when the controller must stay quiet before its held-back readings count as its
    // own (capped at `capMs` after its last reading request).
    qint64 QuietUntil(int key, qint64 capMs) const;
    void DoubtSettled(int key);

private:
    struct State
    {
        std::deque<qint64> owed; // when each unanswered attempt went out
        bool outOfStep = false;
        bool givenUp = false;
        int giveUpResult = 0;
        bool doubtful = false;
        bool spoiled = false;
        qint64 lastReadingSentMs = 0;
        qint64 longestAnswerMs = 0; // in this cycle
    };
    State& state(int key) { return states_[key]; }

    std::map<int, State> states_;
    bool extraThisCycle_ = false;
    bool extraLastCycle_ = false;
};

} // namespace zuk
