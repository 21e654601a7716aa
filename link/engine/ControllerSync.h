#pragma once
// The exchange's account of each controller's frames: which of its requests may still be
// answered, which readings taken from it are not yet vouched for, and how it has behaved.
//
// A read answer carries nothing that names the channel it was asked for, and every channel
// read of one controller has the same length. Order makes an in-order line fast, but nothing
// on the wire makes a controller answer in order: one may answer its state register while a
// slow measurement is still pending, or send an answer twice. So what keeps readings right
// is time:
//  - An attempt whose answer could pass for a reading and that got no frame is owed. A debt
//    stays payable for a late window after its attempt went out, whatever the controller
//    answered meanwhile; only the window's end (or the line going) closes it.
//  - A whole frame of the controller that is not taken pays the oldest payable debt. With
//    nothing payable it is one frame more than asked: the readings not yet confirmed are
//    refused, and the controller is read by time (a quiet line before each reading, and its
//    sync answer) in this cycle and the next.
//  - While a debt of another request is payable, no frame is taken for a reading at once
//    (see ZukExchange): the request is repeated, and only a prompt answer to the repeat is.
//  - A controller seen answering late that then fails a reading's every attempt is given up
//    for the cycle: it pays for its lateness itself, the other controllers keep their pace.
//  - Order still does the rest: a reading after the first since the last sync answer is
//    assumed, and one taken with the bytes of another request's answer is in doubt, until
//    the turn's sync answer; a frame more than asked refuses them (a line one answer behind).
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
    // A new poll cycle: every controller may be asked again, and one that sent copies or
    // frames more than asked only in the cycle before the last is no longer taken for one
    // that does.
    void CycleStarting();
    // The cycle ended: a controller given up may be asked again (in step mode).
    void CycleEnded();
    // The line went or came back: nothing sent before can be answered on it now, and what
    // a controller sends first may still be an answer of before.
    void LineReset();

    // An attempt of `request` of the request call numbered `call` went out at `sentMs` and
    // got no frame of its controller: it is owed until `payableUntilMs`, or only until
    // `shortUntilMs` once the controller has answered a later attempt promptly (one that
    // answers in its time has no answer of long ago still to send), unless it has been seen
    // answering late.
    void AttemptUnanswered(int key, const QByteArray& request, qint64 call, qint64 sentMs,
                           qint64 shortUntilMs, qint64 payableUntilMs);
    // The controller answered an attempt of `request` promptly, at `atMs`: its debts of
    // requests with alike answers close after their short window.
    void AnsweredPromptly(int key, const QByteArray& request, qint64 atMs);
    // A frame was taken for an attempt of `call` (sent at `sentMs`) while earlier attempts of
    // it are owed: it is the oldest one's late answer, as a controller answers in order as
    // far as anyone can tell, and the attempt that took it is owed in its place (within the
    // windows of the first).
    void TakenWhileOwed(int key, qint64 call, qint64 sentMs);
    // When the next answer of an alike debt of another call than `call` would come, if the
    // controller's answers are `latenessMs` late: the earliest at or after `fromMs`.
    std::optional<qint64> NextLateAnswer(int key, qint64 fromMs, qint64 call,
                                         const QByteArray& like, qint64 latenessMs) const;
    // Debts whose late window is not over at `nowMs`, even those whose short window is: of
    // other calls than `call` and of requests whose answers look like those of `like`.
    int OwedLapsedToo(int key, qint64 nowMs, qint64 call, const QByteArray& like) const;
    // Debts still payable at `nowMs`; of other calls than `call` only, when given, and of
    // requests whose answers look like those of `like` only, when given.
    int Owed(int key, qint64 nowMs, std::optional<qint64> call = std::nullopt,
             const QByteArray& like = QByteArray()) const;

    // What a frame of a controller that was not taken as an answer turned out to be.
    struct NotTaken
    {
        // The request whose answer it is kept as (the oldest payable debt's); none when
        // nothing was payable.
        std::optional<QByteArray> answers;
        // When the attempt of the debt it paid went out, and the ends of that debt's windows.
        qint64 paidSentMs = 0;
        qint64 paidShortUntilMs = 0;
        qint64 paidPayableUntilMs = 0;
        // One frame more than asked: the unconfirmed readings were refused.
        bool extra = false;
    };
    // Whose own answer a frame not taken may be, besides an earlier attempt's.
    enum class MayAnswer
    {
        Nothing,
        // The request awaited: the frame was not taken only for doubt.
        Awaited,
        // An attempt whose wait ended before its time-out without its answer (a frame in doubt
        // or a wrong frame came first), come within that time-out: the attempt's own answer
        // in its time, which shows no lateness.
        CutShort,
    };
    // A whole frame of the controller that was not taken: it pays the oldest payable debt
    // whose answer it could be (or, with none, one whose short window is over: the controller
    // then answers late, unless the frame may be a cut-short attempt's own answer), and a
    // reading in doubt is refused (it may have been a copy, and this its own answer). When it
    // may be some attempt's own answer, with nothing to pay it is no frame more than asked.
    NotTaken FrameNotTaken(int key, const QByteArray& frame, qint64 nowMs,
                           MayAnswer mayAnswer = MayAnswer::Nothing);
    // A request of call `call` asked again after an attempt that got no answer was answered
    // a second time, with the bytes of the answer taken: the first attempt's late answer, or
    // the repeat's own. It pays that call's debt, if one is still open, and nothing else; as
    // any frame not taken, it refuses the readings in doubt.
    void AnsweredAgain(int key, qint64 call, qint64 nowMs);
    // The controller answered with a wrong frame, or sent noise nobody asked for.
    void OutOfStep(int key);
    // A frame of the controller was dropped as a copy of an earlier one.
    void CopySeen(int key);
    // Whether the controller sent copies in this cycle or the one before.
    bool CopiesSeen(int key) const;

    // The controller answered late: a frame paid a debt while nothing of it was awaited, or
    // a repeat got no prompt answer.
    void AnsweredLate(int key);
    // Whether it did in this cycle or the one before.
    bool AnswersLate(int key) const;
    // Whether it sent frames more than asked in this cycle or the one before: it is read by
    // time.
    bool SendsMore(int key) const;
    // The longest time between an answer taken from the controller and a frame more than
    // asked after it (ms; 0: none seen): how long its line must be quiet before a reading.
    qint64 LongestExtraGap(int key) const;
    // A frame of the controller arrived at `atMs` (any frame: it is not quiet).
    void FrameArrived(int key, qint64 atMs);
    // When its last frame arrived (ms; none yet: nullopt).
    std::optional<qint64> LastFrameMs(int key) const;

    // A frame was taken as the answer to a request sent `latencyMs` before it arrived.
    void AnswerTaken(int key, qint64 atMs, qint64 latencyMs);
    // The longest time its recent answers took (ms); none known yet: nullopt.
    std::optional<qint64> LongestAnswerTime(int key) const;

    // A reading (numbered `serial`) was taken for `request`; `inDoubt` when its bytes are
    // another request's answer's.
    void ReadingTaken(int key, qint64 serial, bool inDoubt);
    // Whether the controller must answer its sync request before its next reading.
    bool NeedsSync(int key) const;
    // Whether readings of it wait for its next sync answer.
    bool Unconfirmed(int key) const;
    // Its sync request was answered: the readings taken before it are confirmed. Its debts
    // stay payable: an answer may still come after it.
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
    struct Debt
    {
        QByteArray request;
        qint64 call = 0;
        qint64 sentMs = 0;
        qint64 shortUntilMs = 0;
        qint64 payableUntilMs = 0;
    };
    struct State
    {
        std::deque<Debt> debts; // oldest first
        bool outOfStep = false;
        bool tookSinceSync = false;
        std::vector<qint64> assumed; // readings since the last sync answer, after the first
        std::vector<qint64> inDoubt; // readings whose bytes are another's
        std::set<qint64> refused;
        bool givenUp = false;
        int giveUpResult = 0;
        Recent copies;
        Recent extraFrames;
        Recent late;
        qint64 longestExtraGapMs = 0;
        std::optional<qint64> lastFrameMs;
        std::optional<qint64> lastTakenMs;
        std::deque<qint64> answerTimes; // of the recent answers taken, ms
        // The last prompt answer of each kind of request (by one request of the kind).
        std::vector<std::pair<QByteArray, qint64>> prompt;
    };
    State& state(int key) { return states_[key]; }
    const State* find(int key) const;
    static bool payable(const State& s, const Debt& d, qint64 nowMs, bool oldFrame);
    static void dropClosed(State& s, qint64 nowMs);
    static void refuseUnconfirmed(State& s);
    static void refuseInDoubt(State& s);

    std::map<int, State> states_;
};

} // namespace zuk
