#include "link/engine/ZukExchange.h"

#include "link/engine/BlockFrames.h"
#include "link/engine/DeviceMessages.h"
#include "link/engine/SteadyClock.h"
#include "link/engine/ZukTransport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace zuk {

namespace {

// In answer time-outs: how long an unanswered attempt's answer may still come (a debt stays
// payable), or once the controller has answered a later attempt promptly; and the longest
// quiet wait before a reading of a controller that sends more than it is asked.
constexpr int kLateWindow = 24;
constexpr int kShortLateWindow = 4;
constexpr int kQuietWaitLimit = 3;
// In tenths of an answer time-out: the longest a repeat's answer may take to be taken while
// a debt of another request is payable. Late answers of two unanswered attempts come at
// least a time-out apart (each attempt waited its time-out before the next went out), so a
// frame that comes this soon after the repeat went out, right behind a frame in doubt, is no
// second late answer.
constexpr int kPromptTenths = 6;
// Repeats made for frames in doubt, at most, in one request.
constexpr int kRepeatsForDoubt = 2;

bool WholeFrame(const QByteArray& block)
{
    return block.size() >= 4 &&
           CheckModbusCRC(reinterpret_cast<const uint8_t*>(block.constData()), int(block.size()));
}

// No Modbus answer of this line is as long as the old frame's.
bool LooksOldFrame(const QByteArray& block)
{
    return block.size() == kOldAnswerLength;
}

uint8_t AddressOf(const QByteArray& block)
{
    return uint8_t(block[LooksOldFrame(block) ? 1 : 0]);
}
} // namespace

ZukExchange::ZukExchange(LinkContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

void ZukExchange::SetTransport(ZukTransport* transport)
{
    if (transport_)
        disconnect(transport_, nullptr, this, nullptr);
    transport_ = transport;
    if (transport_) {
        connect(transport_, &ZukTransport::BlockReceived, this, &ZukExchange::ZUKReceiveData);
        connect(transport_, &ZukTransport::LineEvent, this, [this](const QString& text) {
            sync_.LineReset();
            noteLineEvent(text);
        });
    }
}

bool ZukExchange::RequestDevice(int deviceIndex, int operation, int modelOverride)
{
    const ZukDevice& device = ctx_.devices.devices[deviceIndex];
    const int model = modelOverride >= 0 ? modelOverride : device.model;
    if (cancelled_) {
        lastResult_ = ResultNoAnswer;
        return false;
    }
    if (!ctx_.simulator.enabled && ReadingShaped(operation, model) &&
        !readyForReading(deviceIndex, operation, model))
        return false;
    return request(deviceIndex, operation, model, std::max(1, ctx_.settings.requestCount));
}

bool ZukExchange::request(int deviceIndex, int operation, int model, int attempts)
{
    ZukDevice& device = ctx_.devices.devices[deviceIndex];
    deviceIndex_ = deviceIndex;
    currentOperation_ = operation;
    ++call_;
    unansweredAttempts_ = 0;
    ctx_.frames.SelectFrames(static_cast<uint8_t>(model), operation);
    awaitingSync_ = !ctx_.simulator.enabled &&
                    builtRequestIs(SyncRequestFor(static_cast<uint8_t>(model), device.address));

    ctx_.view->ShowMessage(QString());
    ctx_.view->ShowDeviceAddress(device.address, deviceIndex);

    bool ok = false;
    bool extraGiven = false;
    int repeatsLeft = kRepeatsForDoubt;
    repeatNext_ = false;
    for (int attempt = 0; attempt < attempts && !ok && !cancelled_; ++attempt) {
        repeatAttempt_ = std::exchange(repeatNext_, false);
        ok = DoExchange(deviceIndex);
        // A frame in doubt: the request goes again at once, its answer taken only when prompt.
        // A controller that answers late gets no repeat: a late answer may pass for its
        // prompt answer; it is given up below.
        if (!ok && repeatNext_ && sync_.AnswersLate(deviceKey(deviceIndex, model)))
            break;
        if (!ok && repeatNext_ && repeatsLeft > 0) {
            --repeatsLeft;
            ++attempts;
            waitOutPredictedLateAnswers();
            continue;
        }
        repeatNext_ = false;
        // A wrong answer may be followed by more of the line's noise: let it pass.
        if (!ok && lastResult_ != ResultNoAnswer)
            pause(answerTimeout_);
        // A frame dropped as a copy may have been this request's own answer after all (a
        // neighbour with the same readings): one more attempt, made when no earlier frame
        // can pass for its original any more.
        if (!ok && droppedDuringWait_ && !extraGiven) {
            pause(guard_.CopyWindowEnd(answerTimeout_) - SteadyMs());
            ++attempts;
            extraGiven = true;
        }
    }
    repeatAttempt_ = repeatNext_ = false;
    const int key = deviceKey(deviceIndex, model);
    if (!ok) {
        ctx_.view->SetIcon(LinkIcon::Alarm);
        device.state = lastResult_ == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
        ShowDeviceMessage(ctx_, lastResult_, device.address, 0);
        // A controller seen answering late that does not answer a reading in its time would
        // only hold the line up: it pays for its lateness itself.
        if (!ctx_.simulator.enabled && !cancelled_ && IsReadingOperation(operation) &&
            sync_.AnswersLate(key) && !sync_.GivenUp(key))
            giveUpLate(deviceIndex, key);
    } else if (awaitingSync_) {
        // Its answer cannot pass for a reading: every reading taken before it is confirmed.
        sync_.Synced(key);
    }
    ctx_.view->PaintDevices();
    ctx_.TuningPause();
    return ok;
}

void ZukExchange::CycleStarting()
{
    sync_.CycleStarting();
}

void ZukExchange::CycleEnded()
{
    sync_.CycleEnded();
}

int ZukExchange::deviceKey(int deviceIndex, int model) const
{
    return ControllerKey(FamilyOf(model) == ModelFamily::OldFrame,
                         ctx_.devices.devices[deviceIndex].address);
}

bool ZukExchange::builtRequestIs(const SyncRequest& sync) const
{
    const FrameBuffers& f = ctx_.frames;
    const uint8_t* built = sync.oldFrame ? f.oldRequest.data() : f.modbusRequest.data();
    return f.request == built && f.requestLength == sync.length &&
           std::memcmp(built, sync.frame.data(), size_t(sync.length)) == 0;
}

bool ZukExchange::readyForReading(int deviceIndex, int operation, int model)
{
    const ZukDevice& device = ctx_.devices.devices[deviceIndex];
    const int key = deviceKey(deviceIndex, model);
    const bool reading = IsReadingOperation(operation);
    if (reading && sync_.GivenUp(key)) {
        lastResult_ = ExchangeResult(sync_.GiveUpResult(key));
        return false;
    }
    currentOperation_ = operation;
    ctx_.frames.SelectFrames(static_cast<uint8_t>(model), operation);
    if (builtRequestIs(SyncRequestFor(uint8_t(model), device.address)))
        return true;
    // A controller seen answering late whose late answers may still come would take the
    // line's time and give nothing sure: it pays for its lateness itself, this cycle.
    const QByteArray built(reinterpret_cast<const char*>(ctx_.frames.request),
                           ctx_.frames.requestLength);
    if (reading && sync_.AnswersLate(key) && sync_.Owed(key, SteadyMs(), std::nullopt, built) > 0) {
        giveUpLate(deviceIndex, key);
        return false;
    }
    // A controller that answers late is read only once its late answers are in: its line
    // quiet for a while. One that does not fall quiet is not read in this cycle.
    if ((sync_.SendsMore(key) || sync_.AnswersLate(key)) && !waitUntilQuiet(key) && reading &&
        sync_.AnswersLate(key)) {
        giveUpLate(deviceIndex, key);
        return false;
    }
    if (!sync_.NeedsSync(key))
        return true;
    if (!settle(deviceIndex, model)) {
        giveUp(deviceIndex, key, lastResult_ == ResultOk ? ResultOtherAddress : lastResult_,
               QStringLiteral("его ответы не согласуются с запросами"));
        return false;
    }
    return true;
}

bool ZukExchange::waitUntilQuiet(int key)
{
    // Long enough for what came after an answer before, with a margin; never less than one
    // answer time-out (two for a controller that answers late: its late answers come a
    // time-out apart), never more than the quiet wait's limit.
    const qint64 least = qint64(sync_.AnswersLate(key) ? 2 : 1) * answerTimeout_;
    const qint64 quiet = std::clamp<qint64>(sync_.LongestExtraGap(key) * 3 / 2, least,
                                            qint64(kQuietWaitLimit) * answerTimeout_);
    const qint64 latest = SteadyMs() + kQuietWaitLimit * qint64(answerTimeout_);
    for (;;) {
        const qint64 now = SteadyMs();
        const qint64 last = sync_.LastFrameMs(key).value_or(now - quiet);
        if (now >= last + quiet)
            return true;
        const qint64 left = std::min(last + quiet, latest) - now;
        if (left <= 0 || !pause(left))
            return false;
    }
}

void ZukExchange::waitOutPredictedLateAnswers()
{
    // The frame in doubt was taken for the oldest debt's late answer: the other debts' answers
    // come as late after their own attempts. One due before the repeat's prompt answer could
    // pass for it: the repeat waits until it is in (and paid), or its time is well past.
    if (!doubtLatenessMs_)
        return;
    const int key = waitingKey();
    const qint64 lateness = *doubtLatenessMs_;
    doubtLatenessMs_.reset();
    const qint64 margin = answerTimeout_ / 5;
    const qint64 latest = SteadyMs() + 2 * qint64(answerTimeout_);
    for (;;) {
        const qint64 now = SteadyMs();
        const std::optional<qint64> next =
            sync_.NextLateAnswer(key, now - margin, call_, waitingFor_.frame, lateness);
        if (!next || *next > now + promptMs(key) + margin || now >= latest)
            return;
        if (!pause(std::min(*next + margin, latest) - now))
            return;
    }
}

bool ZukExchange::pause(qint64 ms)
{
    if (cancelled_)
        return false;
    if (ms <= 0)
        return true;
    const qint64 start = SteadyMs();
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    pauses_.push_back(&loop);
    loop.exec();
    pauses_.removeOne(&loop);
    // Only a cancel, or the program's end (which quits every loop), ends a wait early.
    if (SteadyMs() - start < ms / 2)
        cancelled_ = true;
    return !cancelled_;
}

void ZukExchange::Cancel()
{
    cancelled_ = true;
    for (QEventLoop* loop : pauses_)
        loop->quit();
    if (waitLoop_)
        waitLoop_->quit();
}

bool ZukExchange::settle(int deviceIndex, int model)
{
    FrameBuffers& f = ctx_.frames;
    const ZukDevice& device = ctx_.devices.devices[deviceIndex];
    const SyncRequest sync = SyncRequestFor(static_cast<uint8_t>(model), device.address);
    const auto savedModbus = f.modbusRequest;
    const auto savedOld = f.oldRequest;
    const int savedTimeout = answerTimeout_;
    const int savedOperation = currentOperation_;
    std::copy_n(sync.frame.begin(), sync.length,
                sync.oldFrame ? f.oldRequest.begin() : f.modbusRequest.begin());
    answerTimeout_ = ctx_.settings.waitTimeout;
    const bool ok =
        request(deviceIndex, sync.operation, model, std::max(1, ctx_.settings.requestCount));
    f.modbusRequest = savedModbus;
    f.oldRequest = savedOld;
    answerTimeout_ = savedTimeout;
    f.SelectFrames(static_cast<uint8_t>(model), savedOperation);
    currentOperation_ = savedOperation;
    return ok;
}

void ZukExchange::giveUp(int deviceIndex, int key, ExchangeResult result, const QString& why)
{
    ZukDevice& device = ctx_.devices.devices[deviceIndex];
    sync_.GiveUp(key, result);
    lastResult_ = result;
    device.state = result == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
    ShowDeviceMessage(ctx_, result, device.address, 0);
    noteLineEvent(QStringLiteral("!!! Устройство #%1 до конца цикла не опрашивается: %2 !!!")
                      .arg(device.address)
                      .arg(why));
}

void ZukExchange::giveUpLate(int deviceIndex, int key)
{
    giveUp(deviceIndex, key, ResultNoAnswer, QStringLiteral("отвечает с опозданием"));
    // Given up for its lateness, it is not read to show it afresh: it stays one that answers
    // late until a cycle reads it again.
    sync_.AnsweredLate(key);
}

void ZukExchange::HoldReadings(int deviceIndex)
{
    if (!ctx_.simulator.enabled)
        held_.insert(deviceIndex);
}

bool ZukExchange::ReadingsHeld(int deviceIndex) const
{
    return held_.contains(deviceIndex);
}

ReadingVerdict ZukExchange::ConfirmReadings(int deviceIndex)
{
    ReadingVerdict verdict;
    if (!held_.erase(deviceIndex))
        return verdict;
    const ZukDevice& device = ctx_.devices.devices[deviceIndex];
    const int key = deviceKey(deviceIndex, device.model);
    // Readings taken after the first wait for the controller's sync answer; a frame of it
    // that the line already brought is judged first.
    if (!cancelled_)
        QCoreApplication::processEvents();
    if (!cancelled_ && sync_.Unconfirmed(key) && !sync_.GivenUp(key) &&
        !settle(deviceIndex, device.model))
        sync_.GiveUp(key, lastResult_ == ResultOk ? ResultOtherAddress : lastResult_);
    verdict.refused = sync_.TakeRefused(key);
    // Held back when the program closes, nothing of them is vouched for.
    verdict.all = cancelled_;
    if (!verdict.all && verdict.refused.empty())
        return verdict;
    noteLineEvent(QStringLiteral("!!! Показания устройства #%1 не подтверждены и отброшены !!!")
                      .arg(device.address));
    return verdict;
}

bool ZukExchange::DoExchange(int deviceIndex)
{
    FrameBuffers& f = ctx_.frames;
    deviceIndex_ = deviceIndex;
    ExchangeRecord record;
    record.operation = currentOperation_;
    record.deviceIndex = deviceIndex;
    record.requestTime = ctx_.now();
    lastReceived_.clear();

    // Nothing was chosen for this model: never put an empty frame on the line.
    if (!f.request || f.requestLength <= 0 || !f.answer || f.answerLength <= 0) {
        lastResult_ = ResultCommand;
        record.result = lastResult_;
        ctx_.view->ExchangeDone(record);
        return false;
    }

    const QByteArray request(reinterpret_cast<const char*>(f.request), f.requestLength);
    record.request = request;
    ctx_.view->ShowRequestFrame(request);
    std::memset(f.answer, 0, f.answerLength);
    lastResult_ = ResultOk;
    ctx_.view->ShowRespondFrame(QByteArray());
    portError_ = false;
    lengthMismatch_ = false;
    droppedDuringWait_ = false;
    foreignDuringWait_ = false;
    doubtfulTake_ = false;

    if (ctx_.simulator.enabled)
        answerFromSimulator(deviceIndex);
    else
        exchangeOnLine(request);

    // No block ended the wait: the answer time is when the wait ended.
    if (waiting_ || portError_)
        answerTime_ = ctx_.now();
    const bool frameTaken = !waiting_ && !portError_;
    lastResult_ = checkAnswer();
    if (attemptOnLine_)
        accountAttempt(frameTaken);
    if (attemptOnLine_ && lastResult_ == ResultOk) {
        const int key = waitingKey();
        if (readingShapedAttempt())
            sync_.TakenWhileOwed(key, call_, sentMs_);
        if (!doubtfulTake_) {
            if (readingShapedAttempt() && receivedAtMs_ - sentMs_ <= promptMs(key))
                sync_.AnsweredPromptly(key, waitingFor_.frame, receivedAtMs_);
            sync_.AnswerTaken(key, receivedAtMs_, receivedAtMs_ - sentMs_);
        }
        if (IsReadingOperation(currentOperation_))
            sync_.ReadingTaken(key, ++readingTakes_, doubtfulTake_);
    }
    attemptOnLine_ = false;
    waiting_ = false;
    portError_ = false;
    record.answer = lastReceived_;
    record.answerBuffer = QByteArray(reinterpret_cast<const char*>(f.answer), f.answerLength);
    record.simulated = ctx_.simulator.enabled;
    record.answerTime = answerTime_;
    record.result = lastResult_;
    ctx_.view->ShowCounters(counters_);
    ctx_.view->ExchangeDone(record);
    return lastResult_ == ResultOk;
}

void ZukExchange::answerFromSimulator(int deviceIndex)
{
    FrameBuffers& f = ctx_.frames;
    ctx_.simulator.Answer(f.request, f.oldAnswer.data(), deviceIndex);
    lastReceived_ =
        QByteArray(reinterpret_cast<const char*>(f.oldAnswer.data()), int(f.oldAnswer.size()));
    answerTime_ = ctx_.now();
}

void ZukExchange::exchangeOnLine(const QByteArray& request)
{
    const FrameBuffers& f = ctx_.frames;
    QCoreApplication::processEvents();
    const AnswerGuard::Request guarded{request, f.request == f.oldRequest.data()};
    // Nothing the line sent before is flushed unseen: every frame is accounted for.
    waitingFor_ = guarded;
    waiting_ = true;
    doubtful_.reset();
    if (cancelled_)
        return; // nothing more goes on the line: as if nobody answered
    if (!transport_ || !transport_->Write(request)) {
        waiting_ = false;
        portError_ = true;
        return;
    }
    sentMs_ = SteadyMs();
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(answerTimeout_);
    waitLoop_ = &loop;
    while (waiting_ && !cancelled_ && timeout.isActive() && !repeatNext_) {
        // A frame with another answer's bytes is held while the controller's own answer may
        // still come after it; what ends the wait then is the end of that time.
        if (doubtful_) {
            const qint64 left = sentMs_ + doubtListenMs(waitingKey()) - SteadyMs();
            if (left <= 0)
                break;
            QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
        }
        loop.exec();
    }
    waitLoop_ = nullptr;
    if (waiting_ && doubtful_ && !cancelled_ && !repeatNext_)
        take(*doubtful_, doubtfulAtMs_, true);
    doubtful_.reset();
    // A doubtful answer is nobody's original until it is confirmed: a frame of the same
    // bytes may be the answer to the request it was taken for after all.
    if (!waiting_ && !doubtfulTake_)
        guard_.Remember(lastReceived_, request, receivedAtMs_);
    else if (!waiting_)
        guard_.RememberTakenInDoubt(lastReceived_, receivedAtMs_);
    attemptOnLine_ = true;
}

ExchangeResult ZukExchange::checkAnswer()
{
    // Nothing of the controller came: only other controllers' frames, or nothing at all.
    if (waiting_)
        return foreignDuringWait_ ? ResultOtherAddress : ResultNoAnswer;
    if (portError_)
        return ResultPort;
    const FrameBuffers& f = ctx_.frames;
    const bool oldFrame = f.request == f.oldRequest.data();
    const int addressByte = oldFrame ? 1 : 0;
    const int commandByte = oldFrame ? 2 : 1;
    if (!CheckModbusCRC(f.answer, f.answerLength)) {
        ++counters_.crc;
        return ResultCrc;
    }
    if (f.answer[addressByte] != f.request[addressByte]) {
        ++counters_.address;
        return ResultOtherAddress;
    }
    // The old frame's answer also repeats the request's frame start.
    if (f.answer[commandByte] != f.request[commandByte] ||
        (oldFrame && f.request[0] == kOldFrameStart && f.answer[0] != kOldFrameStart)) {
        ++counters_.command;
        return ResultCommand;
    }
    const uint8_t function = f.answer[1];
    // A read's byte count must be the one asked for: an answer of another read of this
    // controller may otherwise pass for it.
    if (lengthMismatch_ ||
        (!oldFrame && function == kFunctionReadRegisters && f.answer[2] != f.answerLength - 5)) {
        ++counters_.length;
        return ResultLength;
    }
    if (!oldFrame && (function == 6 || function == 16) &&
        std::memcmp(f.answer + 2, f.request + 2, 4) != 0)
        return ResultEcho;
    return ResultOk;
}

void ZukExchange::ZUKReceiveData(const QByteArray& block)
{
    const qint64 arrivedMs = transport_ ? transport_->ArrivalMs() : SteadyMs();
    // Frames come in the order sent, and each is judged by the account in its turn: with
    // nothing owed, the first whole frame of the awaited controller with the awaited answer's
    // shape is its answer (a copy glued before it is told by its bytes), and the frames after
    // it are more than asked.
    const QList<QByteArray> frames = SplitBlock(block);
    // Of several frames of the awaited controller that could answer, the first pay what it
    // owes for requests with alike answers (one is left for the answer).
    const int key = waitingKey();
    const auto answerShaped = [&](const QByteArray& f) {
        return waiting_ && !repeatNext_ && WholeFrame(f) && senderOf(f) == key && fitsAwaited(f) &&
               !guard_.Repeats(f, waitingFor_);
    };
    const qsizetype shaped = std::count_if(frames.begin(), frames.end(), answerShaped);
    qsizetype paying =
        shaped < 2
            ? 0
            : std::min<qsizetype>(shaped - 1, sync_.Owed(key, arrivedMs, call_, waitingFor_.frame));
    for (const QByteArray& frame : frames) {
        if (paying > 0 && answerShaped(frame)) {
            --paying;
            frameNotTaken(frame);
            continue;
        }
        receiveFrame(frame, arrivedMs, frames.size() > 1);
    }
    // A frame in doubt ends the attempt once the whole block is judged: the request is
    // repeated at once.
    if (repeatNext_ && waitLoop_)
        waitLoop_->quit();
}

void ZukExchange::receiveFrame(const QByteArray& block, qint64 arrivedMs, bool inBlock)
{
    if (block.isEmpty())
        return;
    const qint64 nowMs = SteadyMs();
    const int sender = senderOf(block);
    const bool whole = WholeFrame(block);
    if (whole && sender >= 0 && !ctx_.simulator.enabled)
        sync_.FrameArrived(sender, arrivedMs);
    if (answersRepeatedAgain(block, sender, arrivedMs)) {
        // The first attempt's late answer or the repeat's own, whichever was taken: the same
        // request's answer, which tells nothing of a line that copies.
        --askedAgain_->answersLeft;
        sync_.AnsweredAgain(sender, askedAgain_->call, arrivedMs);
        guard_.Remember(block, askedAgain_->request, nowMs);
        noteNotTaken(block, NotTakenAs::Debt);
        return;
    }
    // Another controller's frame (a late answer of its own, or a copy) is no answer to this
    // request.
    if (waiting_ && fromAnotherController(block)) {
        ++counters_.address;
        foreignDuringWait_ = true;
        if (guard_.Repeats(block, waitingFor_))
            dropCopy(block, sender);
        else
            frameNotTaken(block, mayAnswerNotAwaited(sender, arrivedMs));
        return;
    }
    const bool awaited = waiting_ && !repeatNext_;
    const AnswerGuard::Verdict verdict =
        guard_.Judge(awaited ? std::optional(waitingFor_) : std::nullopt, block, nowMs,
                     answerTimeout_, !awaited || sync_.CopiesSeen(waitingKey()));
    if (verdict == AnswerGuard::Verdict::Copy) {
        droppedDuringWait_ = droppedDuringWait_ || awaited;
        if (sender >= 0 && !ctx_.simulator.enabled)
            sync_.CopySeen(sender);
        noteNotTaken(block, NotTakenAs::Copy);
        return;
    }
    const bool ofAwaited = awaited && sender == waitingKey() && whole;
    if (verdict == AnswerGuard::Verdict::Late ||
        (ofAwaited && !fitsAwaited(block) &&
         (inBlock || sync_.Owed(sender, nowMs) > 0 || awaitingSync_))) {
        // Nobody waits for it, or it is a frame of the awaited controller that cannot be this
        // request's answer while answers are owed, its sync answer is awaited or other frames
        // came with it: accounted for, and the wait goes on. A frame right behind one in doubt
        // may be the awaited answer itself. With the bytes of an earlier frame, it is a copy.
        if (verdict == AnswerGuard::Verdict::Doubtful)
            dropCopy(block, sender);
        else
            frameNotTaken(block, mayAnswerNotAwaited(sender, arrivedMs));
        return;
    }
    if (ofAwaited && readingShapedAttempt() && inDoubtByDebt(arrivedMs)) {
        // Another request's answer may still come: this may be it. It pays the oldest debt,
        // and the request goes again; only a prompt answer to that is taken.
        // Well past the prompt time, it is no answer to this attempt but a late one, or a slow
        // one: either way the controller answers late. (Between the controller's own prompt
        // time and the time-out's share, a busy machine may have delayed it.)
        if (arrivedMs - sentMs_ > qint64(answerTimeout_) * kPromptTenths / 10)
            sync_.AnsweredLate(sender);
        doubtArrivedMs_ = arrivedMs;
        const ControllerSync::NotTaken paid =
            frameNotTaken(block, ControllerSync::MayAnswer::Awaited);
        if (paid.answers) {
            doubtLatenessMs_ = arrivedMs - paid.paidSentMs;
            // This attempt is owed in the debt's place: no longer than the debt was, so that
            // a controller whose own answers keep paying it does not keep a debt for ever.
            doubtWindows_ = {paid.paidShortUntilMs, paid.paidPayableUntilMs};
        }
        noteNotTaken(block, NotTakenAs::InDoubt);
        repeatNext_ = true;
        return;
    }
    if (verdict == AnswerGuard::Verdict::Doubtful && ofAwaited &&
        (sync_.CopiesSeen(sender) ||
         guard_.RepeatsOld(waitingFor_, block, nowMs, answerTimeout_)) &&
        !(repeatAttempt_ && arrivedMs - sentMs_ <= promptMs(sender))) {
        // Another request's bytes on a line that copies frames, or an old answer's: the request
        // goes again at once, and the same bytes are taken only as the repeat's prompt answer
        // (a channel that measures alike).
        noteNotTaken(block, NotTakenAs::Repeats);
        repeatNext_ = true;
        return;
    }
    if (verdict == AnswerGuard::Verdict::Doubtful && ofAwaited) {
        // Another request's bytes: a copy, or a channel that measures alike. The controller's
        // own answer, if this was a copy, comes within its answer time: listen on till then.
        if (doubtful_) {
            sync_.CopySeen(sender);
            noteNotTaken(block, NotTakenAs::Copy);
            return;
        }
        doubtful_ = block;
        doubtfulAtMs_ = arrivedMs;
        if (waitLoop_)
            waitLoop_->quit(); // to time the listening
        return;
    }
    if (doubtful_ && ofAwaited) {
        // The frame held came before the controller's own answer: it was a copy.
        sync_.CopySeen(sender);
        noteNotTaken(*doubtful_, NotTakenAs::Copy);
        doubtful_.reset();
    }
    if (!waiting_ || repeatNext_)
        return;
    take(block, arrivedMs, false);
}

bool ZukExchange::answersRepeatedAgain(const QByteArray& block, int sender, qint64 arrivedMs) const
{
    if (!askedAgain_ || askedAgain_->answersLeft <= 0 || sender != askedAgain_->key ||
        arrivedMs > askedAgain_->untilMs || block != askedAgain_->answer)
        return false;
    // A later call of the same request awaits an answer of these bytes itself.
    return !(waiting_ && call_ != askedAgain_->call && waitingFor_.frame == askedAgain_->request);
}

ControllerSync::MayAnswer ZukExchange::mayAnswerNotAwaited(int sender, qint64 arrivedMs) const
{
    const bool cutShortsOwn = waiting_ && repeatNext_ ? sender == waitingKey()
                                                      : cutShort_ && cutShort_->first == sender &&
                                                            arrivedMs <= cutShort_->second;
    return cutShortsOwn ? ControllerSync::MayAnswer::CutShort : ControllerSync::MayAnswer::Nothing;
}

bool ZukExchange::inDoubtByDebt(qint64 arrivedMs) const
{
    const int key = waitingKey();
    const bool prompt = arrivedMs - sentMs_ <= promptMs(key);
    // A frame that comes when the controller's own answer would have come long before may be
    // the late answer even of a debt whose short window is over, or, from a controller that
    // answers late, of one the account no longer knows.
    if (!prompt && (sync_.AnswersLate(key) ||
                    sync_.OwedLapsedToo(key, arrivedMs, call_, waitingFor_.frame) > 0))
        return true;
    if (sync_.Owed(key, arrivedMs, call_, waitingFor_.frame) == 0)
        return false;
    // The repeat's answer is taken when it comes promptly after the repeat went out and soon
    // after the frame in doubt: a second late answer comes a time-out after that one, even
    // when the repeat went out late (a busy machine).
    return !(repeatAttempt_ && prompt && arrivedMs - doubtArrivedMs_ <= answerTimeout_ / 2);
}

void ZukExchange::take(const QByteArray& frame, qint64 arrivedMs, bool doubtful)
{
    doubtfulTake_ = doubtful;
    // An attempt before went unanswered: its answer may still come, with these very bytes.
    if (!doubtful && unansweredAttempts_ > 0 && !ctx_.simulator.enabled)
        askedAgain_ = AskedAgain{
            waitingKey(),
            call_,
            waitingFor_.frame,
            frame,
            unansweredAttempts_,
            std::max(firstUnansweredMs_ + shortLateWindowMs(), sentMs_ + answerTimeout_)};
    receivedAtMs_ = arrivedMs;
    FrameBuffers& f = ctx_.frames;
    answerTime_ = ctx_.now();
    const int n = std::min<int>(f.answerLength, int(frame.size()));
    std::memcpy(f.answer, frame.constData(), n);
    lastReceived_ = frame;
    ctx_.view->ShowRespondFrame(frame);
    lengthMismatch_ = frame.size() != f.answerLength;
    waiting_ = false;
    if (waitLoop_)
        waitLoop_->quit();
}

int ZukExchange::waitingKey() const
{
    const int addressByte = waitingFor_.oldFrame ? 1 : 0;
    if (waitingFor_.frame.size() <= addressByte)
        return -1;
    return ControllerKey(waitingFor_.oldFrame, uint8_t(waitingFor_.frame[addressByte]));
}

int ZukExchange::senderOf(const QByteArray& block) const
{
    // A damaged block names nobody for sure: while an answer is awaited it is taken for
    // the awaited controller's.
    if (WholeFrame(block))
        return ControllerKey(LooksOldFrame(block), AddressOf(block));
    return waiting_ ? waitingKey() : -1;
}

bool ZukExchange::readingShapedAttempt() const
{
    return waitingFor_.oldFrame
               ? IsReadingOperation(currentOperation_)
               : ReadingShaped(currentOperation_, ctx_.devices.devices[deviceIndex_].model);
}

void ZukExchange::accountAttempt(bool frameTaken)
{
    // The attempt went out on the line: the request waited for is its own.
    const int key = waitingKey();
    // A whole frame that fails the checks is some other request's answer: this attempt's
    // own may still come. A damaged block is taken for this attempt's answer: the line's
    // noise (two talkers at once, a hit on the wire), which leaves nothing on its way.
    const bool wrongFrame = frameTaken && lastResult_ != ResultOk && WholeFrame(lastReceived_);
    // Silence is an attempt owed, when its answer could pass for a reading.
    if (wrongFrame) {
        frameNotTaken(lastReceived_, ControllerSync::MayAnswer::Nothing, true);
        sync_.OutOfStep(key);
    }
    // Its wait ended before its time-out without its answer: that may still come in its time.
    if (wrongFrame || (!frameTaken && repeatNext_))
        cutShort_ = {key, sentMs_ + answerTimeout_};
    if ((!frameTaken || wrongFrame) && unansweredAttempts_++ == 0)
        firstUnansweredMs_ = sentMs_;
    // A frame taken that failed the checks is no answer of the request: none is its second.
    if (lastResult_ != ResultOk && askedAgain_ && askedAgain_->call == call_)
        askedAgain_.reset();
    if ((!frameTaken || wrongFrame) && readingShapedAttempt()) {
        qint64 shortUntil = sentMs_ + shortLateWindowMs();
        qint64 payableUntil = sentMs_ + lateWindowMs();
        if (doubtWindows_) {
            shortUntil = std::min(shortUntil, doubtWindows_->first);
            payableUntil = std::min(payableUntil, doubtWindows_->second);
        }
        sync_.AttemptUnanswered(key, waitingFor_.frame, call_, sentMs_, shortUntil, payableUntil);
    }
    doubtWindows_.reset();
}

void ZukExchange::dropCopy(const QByteArray& block, int sender)
{
    if (sender >= 0 && !ctx_.simulator.enabled)
        sync_.CopySeen(sender);
    noteNotTaken(block, NotTakenAs::Copy);
}

bool ZukExchange::fitsAwaited(const QByteArray& frame) const
{
    const FrameBuffers& f = ctx_.frames;
    if (waitingFor_.oldFrame)
        return frame.size() == f.answerLength && frame[2] == waitingFor_.frame[2];
    // A Modbus exception may answer any request.
    return (uint8_t(frame[1]) & 0x80) != 0 ||
           (frame.size() == f.answerLength && frame[1] == waitingFor_.frame[1]);
}

bool ZukExchange::fromAnotherController(const QByteArray& block) const
{
    // An address change is answered from the new address.
    if (currentOperation_ == OpWriteAddress || !WholeFrame(block))
        return false;
    const int addressByte = waitingFor_.oldFrame ? 1 : 0;
    if (waitingFor_.frame.size() <= addressByte)
        return false;
    return AddressOf(block) != uint8_t(waitingFor_.frame[addressByte]);
}

ControllerSync::NotTaken ZukExchange::frameNotTaken(const QByteArray& block,
                                                    ControllerSync::MayAnswer mayAnswer,
                                                    bool inItsWait)
{
    const int sender = senderOf(block);
    if (ctx_.simulator.enabled || sender < 0)
        return {};
    // A damaged block pays no debt: what it was is not known.
    if (!WholeFrame(block)) {
        sync_.OutOfStep(sender);
        return {};
    }
    const qint64 nowMs = SteadyMs();
    const ControllerSync::NotTaken what = sync_.FrameNotTaken(sender, block, nowMs, mayAnswer);
    // Kept as the answer it turns out to be: its copy is then told by its bytes, and its
    // request's next answer of the same bytes is no copy.
    guard_.Remember(block, what.answers.value_or(QByteArray()), nowMs);
    // An answer to an earlier request while nothing of its controller is awaited: it answers
    // late, unless it is a cut-short attempt's own answer in its time.
    if (what.answers && !inItsWait && !(waiting_ && sender == waitingKey()) &&
        mayAnswer != ControllerSync::MayAnswer::CutShort)
        sync_.AnsweredLate(sender);
    if (what.answers && mayAnswer != ControllerSync::MayAnswer::Awaited)
        noteNotTaken(block, NotTakenAs::Debt);
    else if (what.extra)
        noteNotTaken(block, NotTakenAs::Extra);
    return what;
}

qint64 ZukExchange::lateWindowMs() const
{
    return qint64(kLateWindow) * answerTimeout_;
}

qint64 ZukExchange::shortLateWindowMs() const
{
    return qint64(kShortLateWindow) * answerTimeout_;
}

qint64 ZukExchange::promptMs(int key) const
{
    // Within the share of the time-out, and within twice the controller's own answer time
    // where that is known: the sooner, the less a late frame can pass for the answer.
    const qint64 share = qint64(answerTimeout_) * kPromptTenths / 10;
    const std::optional<qint64> own = sync_.LongestAnswerTime(key);
    return own ? std::min(share, std::max<qint64>(2 * *own, 20)) : share;
}

qint64 ZukExchange::doubtListenMs(int key) const
{
    // As long as the controller's answers take, with a small margin; half the time-out while
    // that is not known yet.
    const std::optional<qint64> own = sync_.LongestAnswerTime(key);
    if (!own)
        return answerTimeout_ / 2;
    return std::min<qint64>(answerTimeout_, *own + std::max<qint64>(10, *own / 8));
}

void ZukExchange::noteNotTaken(const QByteArray& block, NotTakenAs as)
{
    QString why;
    switch (as) {
    case NotTakenAs::Copy:
        why = QStringLiteral(" !!! Повторный ответ отброшен !!!");
        break;
    case NotTakenAs::Debt:
        why = QStringLiteral(" !!! Запоздавший ответ на прежний запрос отброшен !!!");
        break;
    case NotTakenAs::Extra:
        why = QStringLiteral(" !!! Лишний ответ отброшен: о нём не спрашивали !!!");
        break;
    case NotTakenAs::Repeats:
        why =
            QStringLiteral(" !!! Ответ не принят: он повторяет прежний ответ; запрос повторён !!!");
        break;
    case NotTakenAs::InDoubt:
        why = QStringLiteral(
            " !!! Ответ не принят: это может быть запоздавший ответ на прежний запрос; "
            "запрос повторён !!!");
        break;
    }
    noteLineEvent(FrameToHex(block) + why);
}

void ZukExchange::noteLineEvent(const QString& text)
{
    ctx_.view->LineEvent(ctx_.now(), text);
}

void ZukExchange::SendWithoutAnswer(const QByteArray& frame)
{
    if (ctx_.simulator.enabled || !transport_)
        return;
    transport_->Write(frame);
}

} // namespace zuk
