#pragma once
// Whether the line is in step with each controller: whether the next frame a controller
// sends can only be the answer to the next request it is sent.
//
// A read answer carries nothing that names the channel it was asked for, and every channel
// read of one controller has the same length. So the exchange keeps account of every frame
// a controller sends, and a reading counts only when the account shows it was the answer:
//  - Every attempt that got no good answer is owed: its answer may still come, however late
//    and in whatever order. A whole frame of that controller that is not its request's good
//    answer pays the oldest debt. Before a request whose answer could pass for a reading the
//    exchange waits for the debts to be paid. When a reading was answered at last, on a
//    repeat, the controller answers in its time and a missing answer was most likely lost:
//    the wait is short, and what is still owed then is forgiven (should it come after all,
//    it pushes the answers after it one request on, and the last of them comes as an extra
//    frame, below). When no attempt of a reading was answered, the wait lasts until the
//    debts are paid or count as lost; the second such reading in a cycle gives the
//    controller up for the rest of it.
//  - A controller that answered a request with a wrong frame is out of step (a line one
//    answer behind answers every request with the frame of the one before). It is read again
//    only after a request whose answer cannot pass for a reading (another length or
//    function, the old frame's table command) was answered.
//  - A frame that nobody owes is one more than the controller was asked for: the line
//    copies frames or has the controller answer twice. Such an extra frame may have been
//    taken for the next reading, and then that reading's own answer comes after it, as an
//    extra frame in turn. So a controller's readings are held back until it has been quiet
//    for an answer time-out after its last reading request; an extra frame meanwhile spoils
//    them.
//  - A controller that sent extra frames in this cycle or the one before is asked for a
//    reading only after a quiet gap: an answer time-out, or twice the longest an extra frame
//    of it came after the frame it repeats. Its extra frame comes in that gap, where it can
//    only repeat the answer before, and spoils nothing.
//
// Nothing learned from a fault outlives it: every gap is capped at the late limit, and a
// cycle without an extra frame forgets the repeats' delays.
//
// Controllers are told apart by their key: the bus address, and whether they speak the
// old frame.

#include <QtGlobal>

#include <deque>
#include <map>
#include <optional>

namespace zuk {

class ControllerSync
{
public:
    // A new poll cycle: every controller may be asked again; extra frames of two cycles ago
    // no longer count, and a controller that sent none in the cycle before forgets how late
    // its repeats came.
    void CycleStarting();
    // The cycle ended: a controller given up may be asked again (in step mode).
    void CycleEnded();
    // The line went or came back: nothing sent before can be answered on it now.
    void LineReset();

    // An attempt went out to the controller (a reading request when `reading`).
    void RequestSent(int key, bool reading, qint64 sentMs);
    // An attempt to the controller ended: with a frame taken as its good answer, or not.
    // Only an attempt whose answer could pass for a reading is owed when unanswered: no
    // other answer can be taken for one.
    // An unanswered attempt's answer counts as lost `lateLimitMs` after it went out.
    void AttemptEnded(int key, bool answered, bool readingShaped, qint64 sentMs,
                      qint64 lateLimitMs);
    // A whole frame of the controller that was not taken as a good answer. Returns true
    // when the controller owed it; otherwise it is an extra frame.
    bool FrameNotTaken(int key);
    // A frame of the controller, or a damaged block while it was awaited, that is one more
    // than it was asked for. It repeats the frame that came at `repeatsMs` (a copy's
    // original), or else the controller's frame before it.
    void ExtraFrame(int key, std::optional<qint64> repeatsMs = std::nullopt);
    // Unanswered attempts whose answers may still come (older ones count as lost).
    int Owed(int key, qint64 nowMs);
    // The debts are taken for lost; the controller must be brought in step again.
    void ForgiveDebts(int key);
    // Whether anything went wrong with the controller in this cycle since its readings were
    // last settled that waiting for its debts did not settle: debts forgiven, a wrong frame,
    // or a frame that answered no request (a repeat in its quiet gap aside). An answer
    // forgiven, or the displaced answer of a reading, may then come as late as the late
    // limit: its readings wait that long.
    bool Troubled(int key) const;
    // A reading of the controller was taken that may be another request's answer.
    void NoteDoubt(int key);
    // A reading request got no good answer at any attempt: what it leaves owed is owed by
    // a slow controller, never forgiven before it counts as lost.
    void ReadingFailed(int key);
    // How many readings failed so in this cycle; whether a slow controller's debt is open.
    int FailedReadings(int key) const;
    bool OwesSlowly(int key) const;
    // Whether a debt of the controller counted as lost and nothing of it came after: a
    // channel that does not answer at all rather than late. Its debts are not worth the wait
    // for them (they are forgiven, and the readings after them wait instead, see Troubled).
    // Forgotten after a cycle in which every reading was answered, or at any extra frame.
    bool LosesAnswers(int key) const;

    // The controller answered out of order or with a wrong frame.
    void OutOfStep(int key);
    void InStepAgain(int key);
    bool InStep(int key) const;

    // The controller is not asked again in this cycle; `result` is what its requests give.
    void GiveUp(int key, int result);
    bool GivenUp(int key) const;
    int GiveUpResult(int key) const;

    // Whether the controller sent extra frames in this cycle or the one before.
    bool CopiesSeen(int key) const;
    // When the controller's last frame came (ms; -1: none yet).
    void FrameSeen(int key, qint64 nowMs);
    qint64 LastFrameMs(int key) const;
    // How long the controller stays quiet before a reading may be asked of it: an answer
    // time-out, or twice the longest delay of its repeats, never more than `capMs`.
    qint64 QuietGap(int key, qint64 answerTimeoutMs, qint64 capMs) const;

    // The controller's readings are held back from now until they are settled.
    void HoldReadings(int key);
    bool Holding(int key) const;
    // Whether anything went wrong with the controller since its readings are held back and
    // before they were due at `dueMs`: a frame after that comes too late to have been taken
    // for one of them.
    bool Spoiled(int key, qint64 dueMs) const;
    // When the controller has been quiet long enough after its last reading request.
    qint64 QuietUntil(int key, qint64 quietMs) const;
    void ReadingsSettled(int key);

private:
    struct State
    {
        struct Debt
        {
            qint64 lostAtMs = 0; // when the unanswered attempt's answer counts as lost
            bool slow = false;   // of a reading that got no answer at all
        };
        std::deque<Debt> owed;
        bool outOfStep = false;
        bool givenUp = false;
        int giveUpResult = 0;
        bool holding = false;
        bool forgave = false; // debts forgiven that could still be paid, since the last settle
        bool troubled = false;
        bool losesAnswers = false;
        qint64 spoiledAtMs = -1; // when the held readings were put in doubt; -1: never
        // The last request was answered well and nothing was sent since: a frame now can
        // only be another answer to it.
        bool inGap = false;
        qint64 lastReadingSentMs = 0;
        qint64 lastFrameMs = -1;
        qint64 frameBeforeMs = -1; // the frame before the last
        qint64 longestExtraDelayMs = 0;
        bool extraThisCycle = false;
        bool extraLastCycle = false;
        int failedReadings = 0; // in this cycle
    };
    State& state(int key) { return states_[key]; }

    std::map<int, State> states_;
};

} // namespace zuk
