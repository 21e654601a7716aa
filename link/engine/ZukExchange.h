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
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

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
    // The operation number of the request in progress or last made.
    int CurrentOperation() const { return currentOperation_; }
    // Wrong answers counted since start (shown in the tuning panel).
    const ErrorCounters& Counters() const { return counters_; }
    // Length and contents of the last received block (the answer as received).
    const QByteArray& LastReceived() const { return lastReceived_; }

private:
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
    void giveUp(int deviceIndex, int key, ExchangeResult result);
    int deviceKey(int deviceIndex, int model) const;
    // Waits `ms` while the line's frames and the program's messages come in; false when the
    // wait was cut short: the exchange was cancelled, or the program is ending.
    bool pause(qint64 ms);
    // The attempt's frames: sent on the line and waited for, or made by the simulator.
    void exchangeOnLine(const QByteArray& request);
    void answerFromSimulator(int deviceIndex);
    // One frame of a block from the line.
    void receiveFrame(const QByteArray& frame);
    // A frame from the line that is nobody's answer: pays its controller's debt, or shows
    // the line sends more than it is asked.
    void frameNotTaken(const QByteArray& block);
    bool fromAnotherController(const QByteArray& block) const;
    // The key of the controller awaited, and of the one a block comes from (-1: unknown).
    int waitingKey() const;
    int senderOf(const QByteArray& block) const;
    // What an attempt that went out on the line tells of its controller's step.
    void accountAttempt(bool frameTaken);
    // A frame of `sender` that is no answer: a copy, or one to account for. It is logged.
    void dropFrame(const QByteArray& block, int sender, bool copy);
    // Takes a frame as the own answer of its controller's reading in doubt, when it is.
    bool ownAnswerOfDoubt(const QByteArray& block, int sender);
    // Whether a whole frame of the awaited controller has the shape of the awaited answer.
    bool fitsAwaited(const QByteArray& frame) const;
    ExchangeResult checkAnswer();
    // Before a request: the line settles after an unanswered one (see AnswerGuard).
    void waitForQuietLine(const AnswerGuard::Request& request);
    void noteDropped(const QByteArray& block, AnswerGuard::Verdict verdict);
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
    QElapsedTimer clock_; // for the guard's windows: steady, unlike the date-time
    AnswerGuard::Request waitingFor_;
    qint64 receivedAtMs_ = 0;
    int deviceIndex_ = 0;
    bool waiting_ = false;
    bool portError_ = false;
    bool lengthMismatch_ = false;
    bool droppedDuringWait_ = false;
    bool foreignDuringWait_ = false;
    bool doubtfulTake_ = false;
    bool attemptOnLine_ = false;
    bool awaitingSync_ = false; // the request in progress is its controller's sync request
    std::set<int> held_;        // devices whose readings are held back
    qint64 readingTakes_ = 0;
    double answerTime_ = 0.0;
};

} // namespace zuk
