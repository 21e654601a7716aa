#include "link/engine/ZukExchange.h"

#include "link/engine/BlockFrames.h"
#include "link/engine/DeviceMessages.h"
#include "link/engine/ZukTransport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace zuk {

namespace {

// The longest wait for a quiet line, or for a controller's owed answers, before a request,
// in answer time-outs.
constexpr int kQuietWaitLimit = 3;
// In channel answer time-outs: an answer later than this counts as lost (answers up to
// twenty time-outs late are expected, as a radio or network converter may bring them; the
// rest is room for a busy machine). No wait of the exchange lasts longer, and no gap it
// learns is longer.
constexpr int kLateLimit = 24;
// Wholly unanswered readings of one controller in a cycle after which it is given up.
constexpr int kFailedReadingsLimit = 2;
// How often the wait for owed answers looks at them (ms).
constexpr int kDebtPollMs = 20;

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

ZukExchange::ZukExchange(LinkContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx)
{
    clock_.start();
}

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
    ctx_.frames.SelectFrames(static_cast<uint8_t>(model), operation);

    ctx_.view->ShowMessage(QString());
    ctx_.view->ShowDeviceAddress(device.address, deviceIndex);

    bool ok = false;
    bool extraGiven = false;
    bool heard = false; // did the controller send anything for this request
    for (int attempt = 0; attempt < attempts && !ok && !cancelled_; ++attempt) {
        ok = DoExchange(deviceIndex);
        heard = heard || attemptHeard_;
        // A wrong answer may be followed by more of the line's noise: let it pass.
        if (!ok && lastResult_ != ResultNoAnswer)
            pause(answerTimeout_);
        // A frame dropped as a copy may have been this request's own answer after all (a
        // neighbour with the same readings): one more attempt, made when no earlier frame
        // can pass for its original any more.
        if (!ok && droppedDuringWait_ && !extraGiven) {
            pause(guard_.CopyWindowEnd(answerTimeout_) - clock_.elapsed());
            ++attempts;
            extraGiven = true;
        }
    }
    // Whatever other controllers sent meanwhile, this one left the reading unanswered.
    if (!ok && !ctx_.simulator.enabled && IsReadingOperation(operation) && !heard)
        sync_.ReadingFailed(deviceKey(deviceIndex, model));
    if (!ok) {
        ctx_.view->SetIcon(LinkIcon::Alarm);
        device.state = lastResult_ == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
        ShowDeviceMessage(ctx_, lastResult_, device.address, 0);
    } else if (!ctx_.simulator.enabled &&
               builtRequestIs(SyncRequestFor(static_cast<uint8_t>(model), device.address))) {
        // Its answer cannot pass for a reading, and the controller answers in order: every
        // earlier answer is in.
        sync_.InStepAgain(deviceKey(deviceIndex, model));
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
    // A controller that let two readings go wholly unanswered is slow, not unlucky.
    if (sync_.FailedReadings(key) >= kFailedReadingsLimit ||
        !waitForDebts(key, !sync_.OwesSlowly(key) || sync_.LosesAnswers(key)) ||
        (reading && !waitForQuietController(key))) {
        giveUp(deviceIndex, key, ResultNoAnswer);
        return false;
    }
    currentOperation_ = operation;
    ctx_.frames.SelectFrames(static_cast<uint8_t>(model), operation);
    if (!reading || sync_.InStep(key) ||
        builtRequestIs(SyncRequestFor(uint8_t(model), device.address)))
        return true;
    if (!requestSync(deviceIndex, model, std::max(1, ctx_.settings.requestCount)) ||
        !sync_.InStep(key)) {
        giveUp(deviceIndex, key, lastResult_ == ResultOk ? ResultOtherAddress : lastResult_);
        return false;
    }
    return true;
}

bool ZukExchange::waitForDebts(int key, bool forgiving)
{
    // A slow controller's answers are waited for until they count as lost: never longer
    // than the late limit.
    const qint64 until =
        clock_.elapsed() + (forgiving ? kQuietWaitLimit * qint64(answerTimeout_) : lateLimit());
    for (;;) {
        // A frame the line already brought pays before anything counts as lost.
        QCoreApplication::processEvents();
        const qint64 now = clock_.elapsed();
        if (sync_.Owed(key, now) == 0)
            return true;
        if (now >= until) {
            sync_.ForgiveDebts(key);
            return true;
        }
        if (!pause(std::min<qint64>(kDebtPollMs, until - now)))
            return false;
    }
}

bool ZukExchange::waitForQuietController(int key)
{
    if (!sync_.CopiesSeen(key))
        return true;
    const qint64 until = clock_.elapsed() + std::min(kQuietWaitLimit * quietGap(key), lateLimit());
    for (;;) {
        const qint64 now = clock_.elapsed();
        const qint64 quietAt = sync_.LastFrameMs(key) + quietGap(key);
        if (now >= quietAt)
            return true;
        if (now >= until || !pause(std::min<qint64>(kDebtPollMs, quietAt - now)))
            return false; // it never falls silent, or the program is ending
    }
}

qint64 ZukExchange::lateLimit() const
{
    return kLateLimit * qint64(readingTimeout());
}

qint64 ZukExchange::quietGap(int key) const
{
    return sync_.QuietGap(key, answerTimeout_, lateLimit());
}

qint64 ZukExchange::readingsDueAt(int key) const
{
    // After trouble, an answer owed or displaced may still come, as late as the late limit,
    // and show that a reading was not what it seemed.
    const qint64 quiet =
        sync_.Troubled(key) ? lateLimit() : sync_.QuietGap(key, readingTimeout(), lateLimit());
    return sync_.QuietUntil(key, quiet);
}

bool ZukExchange::pause(qint64 ms)
{
    if (cancelled_)
        return false;
    if (ms <= 0)
        return true;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    pauses_.push_back(&loop);
    loop.exec();
    pauses_.removeOne(&loop);
    // Only a cancel, or the program's end (which quits every loop), ends a wait early.
    if (waited.elapsed() < ms / 2)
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

bool ZukExchange::requestSync(int deviceIndex, int model, int attempts)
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
    const bool ok = request(deviceIndex, sync.operation, model, attempts);
    f.modbusRequest = savedModbus;
    f.oldRequest = savedOld;
    answerTimeout_ = savedTimeout;
    f.SelectFrames(static_cast<uint8_t>(model), savedOperation);
    currentOperation_ = savedOperation;
    return ok;
}

void ZukExchange::giveUp(int deviceIndex, int key, ExchangeResult result)
{
    ZukDevice& device = ctx_.devices.devices[deviceIndex];
    sync_.GiveUp(key, result);
    lastResult_ = result;
    device.state = result == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
    ShowDeviceMessage(ctx_, result, device.address, 0);
    noteLineEvent(QStringLiteral("!!! Устройство #%1 до конца цикла не опрашивается: его ответы "
                                 "не согласуются с запросами !!!")
                      .arg(device.address));
}

void ZukExchange::HoldReadings(int deviceIndex)
{
    if (!ctx_.simulator.enabled)
        sync_.HoldReadings(deviceKey(deviceIndex, ctx_.devices.devices[deviceIndex].model));
}

bool ZukExchange::ReadingsHeld(int deviceIndex) const
{
    return sync_.Holding(deviceKey(deviceIndex, ctx_.devices.devices[deviceIndex].model));
}

bool ZukExchange::ReadingsDue(int deviceIndex) const
{
    const int key = deviceKey(deviceIndex, ctx_.devices.devices[deviceIndex].model);
    const qint64 dueAt = readingsDueAt(key);
    return cancelled_ || ctx_.simulator.enabled || sync_.Spoiled(key, dueAt) ||
           clock_.elapsed() >= dueAt;
}

int ZukExchange::readingTimeout() const
{
    return ctx_.settings.waitTimeout + ctx_.settings.measureWait;
}

bool ZukExchange::ConfirmReadings(int deviceIndex)
{
    const ZukDevice& device = ctx_.devices.devices[deviceIndex];
    const int key = deviceKey(deviceIndex, device.model);
    if (!sync_.Holding(key))
        return true;
    // Whatever the controller still sends is seen: the wait lets the line's frames in. A
    // cancel ends it, and the readings then count as not confirmed.
    while (!ReadingsDue(deviceIndex) &&
           pause(std::clamp<qint64>(readingsDueAt(key) - clock_.elapsed(), 1, kDebtPollMs))) {
    }
    // A frame the line already brought is judged before the readings are.
    if (!cancelled_)
        QCoreApplication::processEvents();
    const qint64 dueAt = readingsDueAt(key);
    const bool confirmed = !ctx_.simulator.enabled && !cancelled_ && !sync_.Spoiled(key, dueAt) &&
                           clock_.elapsed() >= dueAt;
    sync_.ReadingsSettled(key);
    if (!confirmed) {
        guard_.ForgetTaken();
        noteLineEvent(QStringLiteral("!!! Показания устройства #%1 не подтверждены и отброшены !!!")
                          .arg(device.address));
    }
    return confirmed;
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
    attemptHeard_ = false;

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
    const int key = ControllerKey(guarded.oldFrame, f.request[guarded.oldFrame ? 1 : 0]);
    // Nothing the line sent before is flushed unseen: every frame is accounted for.
    waitForQuietLine(guarded);
    waitingFor_ = guarded;
    waiting_ = true;
    if (cancelled_)
        return; // nothing more goes on the line: as if nobody answered
    if (!transport_ || !transport_->Write(request)) {
        waiting_ = false;
        portError_ = true;
        return;
    }
    const qint64 sentMs = clock_.elapsed();
    guard_.Sent(guarded, sentMs);
    sync_.RequestSent(key, IsReadingOperation(currentOperation_), sentMs);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(answerTimeout_);
    waitLoop_ = &loop;
    if (waiting_ && !cancelled_)
        loop.exec();
    waitLoop_ = nullptr;
    // A doubtful answer is nobody's original until it is confirmed: a frame of the same
    // bytes may be the answer to the request it was taken for after all.
    if (!doubtfulTake_)
        guard_.Ended(guarded, waiting_ ? std::nullopt : std::optional(lastReceived_),
                     receivedAtMs_);
    attemptSentMs_ = sentMs;
    attemptOnLine_ = true;
}

ExchangeResult ZukExchange::checkAnswer()
{
    // Only frames from other controllers came: the Part of the answer that says so.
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
    const QList<QByteArray> frames = SplitBlock(block);
    // Frames come in the order sent: of several frames of the awaited controller in one
    // block, only the last can answer the request awaited; the ones before it are answers
    // of earlier requests (a copy of it aside), judged as such.
    qsizetype answerAt = -1;
    for (qsizetype k = 0; waiting_ && k < frames.size(); ++k)
        if (WholeFrame(frames[k]) && senderOf(frames[k]) == waitingKey())
            answerAt = k;
    for (qsizetype k = 0; k < frames.size(); ++k) {
        const bool earlier =
            k < answerAt && frames[k] != frames[answerAt] && senderOf(frames[k]) == waitingKey();
        if (earlier && waiting_) {
            waiting_ = false;
            receiveFrame(frames[k]);
            waiting_ = true;
        } else {
            receiveFrame(frames[k]);
        }
    }
}

void ZukExchange::receiveFrame(const QByteArray& block)
{
    if (block.isEmpty())
        return;
    const qint64 nowMs = clock_.elapsed();
    const int sender = senderOf(block);
    if (sender >= 0)
        sync_.FrameSeen(sender, nowMs);
    if (waiting_ && sender == waitingKey())
        attemptHeard_ = true;
    // Another controller's frame (a late answer of its own) is no answer to this request.
    if (waiting_ && fromAnotherController(block)) {
        ++counters_.address;
        foreignDuringWait_ = true;
        frameNotTaken(block);
        noteDropped(block, AnswerGuard::Verdict::Late);
        return;
    }
    const AnswerGuard::Verdict verdict =
        guard_.Judge(waiting_ ? std::optional(waitingFor_) : std::nullopt, block, nowMs,
                     answerTimeout_, !waiting_ || sync_.CopiesSeen(waitingKey()));
    if (verdict == AnswerGuard::Verdict::Copy || verdict == AnswerGuard::Verdict::Late) {
        droppedDuringWait_ = droppedDuringWait_ || waiting_;
        if (verdict == AnswerGuard::Verdict::Copy && sender >= 0 && !ctx_.simulator.enabled) {
            sync_.ExtraFrame(sender, guard_.LastCopyOriginalMs());
        } else if (verdict == AnswerGuard::Verdict::Late) {
            frameNotTaken(block);
        }
        noteDropped(block, verdict);
        return;
    }
    doubtfulTake_ = verdict == AnswerGuard::Verdict::Doubtful;
    // Its own answer, if it comes late, must still find the readings held.
    if (doubtfulTake_ && !guard_.DoubtfulOfLatest())
        sync_.NoteDoubt(waitingKey());
    receivedAtMs_ = nowMs;
    FrameBuffers& f = ctx_.frames;
    answerTime_ = ctx_.now();
    const int n = std::min<int>(f.answerLength, int(block.size()));
    std::memcpy(f.answer, block.constData(), n);
    lastReceived_ = block;
    ctx_.view->ShowRespondFrame(block);
    lengthMismatch_ = block.size() != f.answerLength;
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

void ZukExchange::accountAttempt(bool frameTaken)
{
    // The attempt went out on the line: the request waited for is its own.
    const bool oldFrame = waitingFor_.oldFrame;
    const int key = waitingKey();
    // A whole frame that fails the checks is some other request's answer: this attempt's
    // own may still come. A damaged block is taken for this attempt's answer.
    const bool wrongFrame = frameTaken && lastResult_ != ResultOk && WholeFrame(lastReceived_);
    const bool readingShaped =
        oldFrame ? IsReadingOperation(currentOperation_)
                 : ReadingShaped(currentOperation_, ctx_.devices.devices[deviceIndex_].model);
    sync_.AttemptEnded(key, frameTaken && !wrongFrame, readingShaped, attemptSentMs_,
                       kLateLimit * qint64(answerTimeout_));
    if (wrongFrame)
        frameNotTaken(lastReceived_);
    // A wrong frame is out of step; silence is an attempt owed (above), or nothing that
    // matters when no answer to it could pass for a reading; a damaged block is the line's
    // noise (two talkers at once, a hit on the wire), which leaves nothing on its way.
    if (wrongFrame)
        sync_.OutOfStep(key);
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

void ZukExchange::frameNotTaken(const QByteArray& block)
{
    if (ctx_.simulator.enabled)
        return;
    const int sender = senderOf(block);
    if (sender < 0)
        return;
    // A damaged block pays no debt: what it was is not known.
    if (WholeFrame(block))
        sync_.FrameNotTaken(sender);
    else
        sync_.ExtraFrame(sender);
}

void ZukExchange::waitForQuietLine(const AnswerGuard::Request& request)
{
    // A line that never falls silent does not hold the polling up for ever.
    const qint64 latest = clock_.elapsed() + kQuietWaitLimit * qint64(answerTimeout_);
    for (;;) {
        const qint64 now = clock_.elapsed();
        const qint64 left = std::min(guard_.QuietLeft(request, now, answerTimeout_), latest - now);
        if (left <= 0)
            return;
        if (!pause(left))
            return; // the program is ending: no more waiting then
    }
}

void ZukExchange::noteDropped(const QByteArray& block, AnswerGuard::Verdict verdict)
{
    const QString why = verdict == AnswerGuard::Verdict::Copy
                            ? QStringLiteral(" !!! Повторный ответ отброшен !!!")
                            : QStringLiteral(" !!! Запоздавший ответ отброшен !!!");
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
