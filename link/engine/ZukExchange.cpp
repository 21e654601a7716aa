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

// The longest wait for a quiet line before a request, in answer time-outs.
constexpr int kQuietWaitLimit = 3;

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
    awaitingSync_ = !ctx_.simulator.enabled &&
                    builtRequestIs(SyncRequestFor(static_cast<uint8_t>(model), device.address));

    ctx_.view->ShowMessage(QString());
    ctx_.view->ShowDeviceAddress(device.address, deviceIndex);

    bool ok = false;
    bool extraGiven = false;
    for (int attempt = 0; attempt < attempts && !ok && !cancelled_; ++attempt) {
        ok = DoExchange(deviceIndex);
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
    if (!ok) {
        ctx_.view->SetIcon(LinkIcon::Alarm);
        device.state = lastResult_ == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
        ShowDeviceMessage(ctx_, lastResult_, device.address, 0);
    } else if (awaitingSync_) {
        // Its answer cannot pass for a reading, and the controller answers in order: every
        // earlier answer is in, or lost.
        sync_.Synced(deviceKey(deviceIndex, model));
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
    if (!sync_.NeedsSync(key) || builtRequestIs(SyncRequestFor(uint8_t(model), device.address)))
        return true;
    if (!settle(deviceIndex, model)) {
        giveUp(deviceIndex, key, lastResult_ == ResultOk ? ResultOtherAddress : lastResult_);
        return false;
    }
    return true;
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
    if (attemptOnLine_ && lastResult_ == ResultOk && IsReadingOperation(currentOperation_))
        sync_.ReadingTaken(waitingKey(), ++readingTakes_, doubtfulTake_, waitingFor_.frame);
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
    // Nothing the line sent before is flushed unseen: every frame is accounted for. The sync
    // request goes at once: no late answer can pass for its answer.
    if (!awaitingSync_)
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
    const QList<QByteArray> frames = SplitBlock(block);
    // Frames come in the order sent: of several frames of the awaited controller in one
    // block, the last that repeats no earlier frame answers the request awaited (a copy
    // glued to it stands aside); the ones before it are answers of earlier requests.
    qsizetype answerAt = -1;
    bool answerRepeats = true;
    for (qsizetype k = 0; waiting_ && k < frames.size(); ++k) {
        if (!WholeFrame(frames[k]) || senderOf(frames[k]) != waitingKey())
            continue;
        const bool repeats = guard_.Repeats(frames[k], waitingFor_);
        if (answerAt < 0 || !repeats || answerRepeats) {
            answerAt = k;
            answerRepeats = repeats;
        }
    }
    for (qsizetype k = 0; k < frames.size(); ++k) {
        const bool other = answerAt >= 0 && k != answerAt && senderOf(frames[k]) == waitingKey();
        if (other && waiting_) {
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
    if (ownAnswerOfDoubt(block, sender))
        return;
    // Another controller's frame (a late answer of its own, or a copy) is no answer to this
    // request.
    if (waiting_ && fromAnotherController(block)) {
        ++counters_.address;
        foreignDuringWait_ = true;
        dropFrame(block, sender, guard_.Repeats(block, waitingFor_));
        return;
    }
    const AnswerGuard::Verdict verdict =
        guard_.Judge(waiting_ ? std::optional(waitingFor_) : std::nullopt, block, nowMs,
                     answerTimeout_, !waiting_ || sync_.CopiesSeen(waitingKey()));
    if (verdict == AnswerGuard::Verdict::Copy || verdict == AnswerGuard::Verdict::Late) {
        droppedDuringWait_ = droppedDuringWait_ || waiting_;
        if (verdict == AnswerGuard::Verdict::Copy && sender >= 0 && !ctx_.simulator.enabled) {
            sync_.CopySeen(sender);
        } else if (verdict == AnswerGuard::Verdict::Late) {
            frameNotTaken(block);
        }
        noteDropped(block, verdict);
        return;
    }
    // A whole frame of the awaited controller that cannot be this request's answer, while
    // it owes answers or its sync answer is awaited, is one of them or one too many: it is
    // accounted for and the wait goes on.
    if (waiting_ && sender == waitingKey() && WholeFrame(block) && !fitsAwaited(block) &&
        (sync_.Owed(sender) > 0 || awaitingSync_)) {
        // With the bytes of an earlier frame, it is a copy of it.
        dropFrame(block, sender, verdict == AnswerGuard::Verdict::Doubtful);
        return;
    }
    doubtfulTake_ = verdict == AnswerGuard::Verdict::Doubtful;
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
    // own may still come. A damaged block is taken for this attempt's answer: the line's
    // noise (two talkers at once, a hit on the wire), which leaves nothing on its way.
    const bool wrongFrame = frameTaken && lastResult_ != ResultOk && WholeFrame(lastReceived_);
    const bool readingShaped =
        oldFrame ? IsReadingOperation(currentOperation_)
                 : ReadingShaped(currentOperation_, ctx_.devices.devices[deviceIndex_].model);
    // Silence is an attempt owed, when its answer could pass for a reading.
    if ((!frameTaken || wrongFrame) && readingShaped)
        sync_.AttemptUnanswered(key, waitingFor_.frame);
    if (wrongFrame) {
        frameNotTaken(lastReceived_);
        sync_.OutOfStep(key);
    }
}

void ZukExchange::dropFrame(const QByteArray& block, int sender, bool copy)
{
    if (copy)
        sync_.CopySeen(sender);
    else
        frameNotTaken(block);
    noteDropped(block, copy ? AnswerGuard::Verdict::Copy : AnswerGuard::Verdict::Late);
}

bool ZukExchange::ownAnswerOfDoubt(const QByteArray& block, int sender)
{
    // A frame of a controller whose reading is in doubt, other than the awaited answer, that
    // repeats no other request's answer, is the doubtful reading's own answer come after
    // the copy taken for it.
    const std::optional<QByteArray> doubt = sync_.DoubtfulRequest(sender);
    if (!doubt || !WholeFrame(block) || ctx_.simulator.enabled ||
        (waiting_ && sender == waitingKey() && fitsAwaited(block)) ||
        guard_.Repeats(block, AnswerGuard::Request{*doubt, false}))
        return false;
    if (waiting_ && fromAnotherController(block)) {
        ++counters_.address;
        foreignDuringWait_ = true;
    }
    dropFrame(block, sender, false);
    return true;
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

void ZukExchange::frameNotTaken(const QByteArray& block)
{
    if (ctx_.simulator.enabled)
        return;
    const int sender = senderOf(block);
    if (sender < 0)
        return;
    // A damaged block pays no debt: what it was is not known. A whole frame is kept as the
    // answer it turns out to be: its copy is then told by its bytes, and its request's next
    // answer of the same bytes is no copy.
    if (WholeFrame(block))
        guard_.Remember(block, sync_.FrameNotTaken(sender).value_or(QByteArray()),
                        clock_.elapsed());
    else
        sync_.OutOfStep(sender);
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
