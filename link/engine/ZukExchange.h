#pragma once
// One request to a controller: up to RequestCount attempts, each sent through the line
// (or answered by the simulator), waited for in a nested event loop, and checked in a
// fixed order that gives the exchange result codes.

#include "link/engine/AnswerGuard.h"
#include "link/engine/ControllerSync.h"
#include "link/engine/ExchangeResult.h"
#include "link/engine/LinkContext.h"
#include "link/engine/LinkView.h"
#include "link/engine/SyncRequest.h"
#include "link/engine/ZukTransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <set>

class QEventLoop;

namespace zuk {

// What became of a controller's readings held back in its turn: the readings refused (by
// their serial, see ZukExchange::ReadingTakes), or all of them.
struct ReadingVerdict
{
    bool all = false;
    std::set<qint64> refused;
    // Whether a reading made of the takes numbered [first, last) is refused.
    bool Refuses(qint64 first, qint64 last) const
    {
        return all || refused.lower_bound(first) != refused.lower_bound(last);
    }
};

class ZukExchange : public QObject
{
    Q_OBJECT
public:
    explicit ZukExchange(LinkContext& ctx, QObject* parent = nullptr);

    void SetTransport(ZukTransport* transport);
    ZukTransport* transport() const { return transport_; }

    // Up to RequestCount attempts; when all fail the device state becomes -1 (no answer)
    // or -2 (any other failure). modelOverride chooses the frames as for that model.
    // A request for a suspension table or readings goes out only while the line is in
    // step with the controller (see ControllerSync); a controller that cannot be brought
    // back in step fails every such request for the rest of the cycle, without exchange.
    bool RequestDevice(int deviceIndex, int operation, int modelOverride = -1);
    // A poll cycle begins or ends: controllers given up are asked again.
    void CycleStarting();
    void CycleEnded();
    // A device's readings of its turn are held back from now on (see ControllerSync) until
    // ConfirmReadings.
    void HoldReadings(int deviceIndex);
    bool ReadingsHeld(int deviceIndex) const;
    // Settles held-back readings at the end of the device's turn: a reading in doubt waits
    // for the controller's answer to its sync request. Says which readings are refused: those
    // shown to be another request's answer, one still in doubt when the controller gives no
    // sync answer, and all of them when the exchange was cancelled.
    ReadingVerdict ConfirmReadings(int deviceIndex);
    // How many readings have been taken on the line so far: the serial of the last one.
    qint64 ReadingTakes() const { return readingTakes_; }
    // The program is closing: every wait in progress ends now, and no request goes out any
    // more (each fails at once, as unanswered).
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // One attempt; sets the last result.
    bool DoExchange(int deviceIndex);
    // A block received from the line: each frame in it is the answer awaited, or a late or
    // repeated answer, which is dropped and logged.
    void ZUKReceiveData(const QByteArray& block);
    // A frame handed to the line without waiting for an answer.
    void SendWithoutAnswer(const QByteArray& frame);

    // The result of the last attempt.
    ExchangeResult LastResult() const { return lastResult_; }
    // The answer time-out of the next requests (ms), set by the protocol routine.
    void SetAnswerTimeout(int ms) { answerTimeout_ = ms; }
    int AnswerTimeout() const { return answerTimeout_; }
    // Wrong answers counted since start (shown in the tuning panel).
    const ErrorCounters& Counters() const { return counters_; }
    // Length and contents of the last received block (the answer as received).
    const QByteArray& LastReceived() const { return lastReceived_; }

private:
    // What became of a frame of a controller that was not taken, for the exchange log.
    enum class NotTakenAs
    {
        Copy,    // the bytes of an earlier frame
        Debt,    // the late answer of an earlier request, paid
        Extra,   // one frame more than asked
        InDoubt, // maybe the awaited answer, maybe a late one: the request is repeated
        Repeats, // another answer's bytes on a copying line: the request is repeated
    };

    // RequestDevice without the step check, with at most `attempts` attempts.
    bool request(int deviceIndex, int operation, int model, int attempts);
    // Before a request whose answer could pass for a reading: brings the controller back
    // in step when its account asks for it; false (the controller given up for the cycle)
    // when it cannot.
    bool readyForReading(int deviceIndex, int operation, int model);
    // The controller answers its sync request in place of the request built: true when it
    // did, and its account is settled.
    bool settle(int deviceIndex, int model);
    bool builtRequestIs(const SyncRequest& sync) const;
    void giveUp(int deviceIndex, int key, ExchangeResult result, const QString& why);
    // Given up for answering late: its debts may still be answered.
    void giveUpLate(int deviceIndex, int key);
    int deviceKey(int deviceIndex, int model) const;
    // Waits `ms` while the line's frames and the program's messages come in; false when the
    // wait was cut short: the exchange was cancelled, or the program is ending.
    bool pause(qint64 ms);
    // A controller that sends more than it is asked, or answers late, is read only after its
    // line has been quiet for a while: what it still had to send has come by then. False
    // when it did not fall quiet within the wait's limit.
    bool waitUntilQuiet(int key);
    // Before a repeat for a frame in doubt: waits while a late answer of another debt is due
    // within the time the repeat's answer is taken in.
    void waitOutPredictedLateAnswers();
    // The attempt's frames: sent on the line and waited for, or made by the simulator.
    void exchangeOnLine(const QByteArray& request);
    void answerFromSimulator(int deviceIndex);
    // One frame of a block from the line, come off it at `arrivedMs`; `inBlock`: one of
    // several frames of the block.
    void receiveFrame(const QByteArray& frame, qint64 arrivedMs, bool inBlock);
    // Whether an awaited frame of the controller waits for the account: a debt of another
    // request is payable, and the frame is not the prompt answer to a repeat.
    bool inDoubtByDebt(qint64 arrivedMs) const;
    // Takes a frame as the attempt's answer: the wait ends.
    void take(const QByteArray& frame, qint64 arrivedMs, bool doubtful);
    // A whole frame from the line that is nobody's answer: pays its controller's debt, or
    // shows the controller sends more than asked. `mayAnswer`: whose own answer it may be
    // besides an earlier attempt's; `inItsWait`: it came while its controller's answer was
    // awaited (else one paying a debt shows the controller answers late).
    ControllerSync::NotTaken
    frameNotTaken(const QByteArray& block,
                  ControllerSync::MayAnswer mayAnswer = ControllerSync::MayAnswer::Nothing,
                  bool inItsWait = false);
    // Whose own answer a frame of `sender` not awaited may be: that of an attempt whose wait
    // ended before its time-out without it, right behind the frame in doubt ending the wait
    // in progress or after such a wait, within its time-out (CutShort); else nobody's.
    ControllerSync::MayAnswer mayAnswerNotAwaited(int sender, qint64 arrivedMs) const;
    bool fromAnotherController(const QByteArray& block) const;
    // Whether a whole frame of `sender` is the second answer of a request asked again after an
    // attempt that got no answer: the bytes of the answer taken, within the first attempt's
    // short late window, and no more such frames than attempts went unanswered.
    bool answersRepeatedAgain(const QByteArray& block, int sender, qint64 arrivedMs) const;
    // The key of the controller awaited, and of the one a block comes from (-1: unknown).
    int waitingKey() const;
    int senderOf(const QByteArray& block) const;
    // Whether the attempt in progress could be answered by a reading's frame.
    bool readingShapedAttempt() const;
    // What an attempt that went out on the line tells of its controller's account.
    void accountAttempt(bool frameTaken);
    // A frame of `sender` with the bytes of an earlier one: dropped as a copy, and logged.
    void dropCopy(const QByteArray& block, int sender);
    // Whether a whole frame of the awaited controller has the shape of the awaited answer.
    bool fitsAwaited(const QByteArray& frame) const;
    ExchangeResult checkAnswer();
    // The answer time-out's shares the account works with (ms).
    qint64 lateWindowMs() const;
    qint64 shortLateWindowMs() const;
    qint64 promptMs(int key) const;
    qint64 doubtListenMs(int key) const;
    void noteNotTaken(const QByteArray& block, NotTakenAs as);
    void noteLineEvent(const QString& text);

    LinkContext& ctx_;
    ExchangeResult lastResult_ = ResultOk;
    int answerTimeout_ = 250;
    int currentOperation_ = 0;
    ErrorCounters counters_;
    QByteArray lastReceived_;
    QPointer<ZukTransport> transport_;
    QEventLoop* waitLoop_ = nullptr;
    QList<QEventLoop*> pauses_; // nested waits in progress, innermost last
    bool cancelled_ = false;
    AnswerGuard guard_;
    ControllerSync sync_;
    AnswerGuard::Request waitingFor_;
    qint64 call_ = 0;   // the request call in progress (RequestDevice), by number
    qint64 sentMs_ = 0; // when the attempt in progress went out (SteadyMs)
    qint64 receivedAtMs_ = 0;
    int deviceIndex_ = 0;
    bool waiting_ = false;
    bool portError_ = false;
    bool lengthMismatch_ = false;
    bool droppedDuringWait_ = false;
    bool foreignDuringWait_ = false;
    bool doubtfulTake_ = false;
    bool attemptOnLine_ = false;
    bool awaitingSync_ = false;  // the request in progress is its controller's sync request
    bool repeatAttempt_ = false; // the attempt in progress repeats one whose frame was in doubt
    bool repeatNext_ = false;    // the next attempt is such a repeat
    // How late the frame in doubt came after the attempt of the debt it paid.
    std::optional<qint64> doubtLatenessMs_;
    qint64 doubtArrivedMs_ = 0; // when the frame in doubt came off the line
    // The controller of the last attempt whose wait ended early without its answer, and the
    // end of that attempt's time-out.
    std::optional<std::pair<int, qint64>> cutShort_;
    // The attempts of the call in progress whose answer was not taken, and when the first of
    // them went out.
    int unansweredAttempts_ = 0;
    qint64 firstUnansweredMs_ = 0;
    // The last answer taken for a request asked again after attempts that got no answer: each
    // of those may still bring a frame of the same bytes until `untilMs`.
    struct AskedAgain
    {
        int key = -1;
        qint64 call = 0;
        QByteArray request;
        QByteArray answer;
        int answersLeft = 0;
        qint64 untilMs = 0;
    };
    std::optional<AskedAgain> askedAgain_;
    // The windows of the debt the frame in doubt paid (short, payable until).
    std::optional<std::pair<qint64, qint64>> doubtWindows_;
    std::optional<QByteArray> doubtful_; // a frame with another answer's bytes, held
    qint64 doubtfulAtMs_ = 0;
    std::set<int> held_; // devices whose readings are held back
    qint64 readingTakes_ = 0;
    double answerTime_ = 0.0;
};

} // namespace zuk
