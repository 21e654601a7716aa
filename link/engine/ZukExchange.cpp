#include "link/engine/ZukExchange.h"

#include "link/engine/DeviceMessages.h"
#include "link/engine/NestedWait.h"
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
        connect(transport_, &ZukTransport::LineEvent, this, &ZukExchange::noteLineEvent);
    }
}

bool ZukExchange::RequestDevice(int deviceIndex, int operation, int modelOverride)
{
    ZukDevice& device = ctx_.devices.devices[deviceIndex];
    deviceIndex_ = deviceIndex;
    currentOperation_ = operation;
    ctx_.frames.SelectFrames(modelOverride >= 0 ? modelOverride : device.model, operation);

    ctx_.view->ShowMessage(QString());
    ctx_.view->ShowDeviceAddress(device.address, deviceIndex);

    bool ok = false;
    int attempts = std::max(1, ctx_.settings.requestCount);
    bool extraGiven = false;
    for (int attempt = 0; attempt < attempts && !ok; ++attempt) {
        ok = DoExchange(deviceIndex);
        // A wrong answer may be followed by more of the line's noise: let it pass.
        if (!ok && lastResult_ != ResultNoAnswer)
            WaitProcessingEvents(answerTimeout_);
        // A frame dropped as a copy may have been this request's own answer after all (a
        // neighbour with the same readings): one more attempt, made when no earlier frame
        // can pass for its original any more.
        if (!ok && droppedDuringWait_ && !extraGiven) {
            WaitProcessingEvents(
                int(std::max<qint64>(0, guard_.CopyWindowEnd(answerTimeout_) - clock_.elapsed())));
            ++attempts;
            extraGiven = true;
        }
    }
    if (!ok) {
        ctx_.view->SetIcon(LinkIcon::Alarm);
        device.state = lastResult_ == ResultNoAnswer ? StateNoAnswer : StateExchangeError;
        ShowDeviceMessage(ctx_, lastResult_, device.address, 0);
    }
    ctx_.view->PaintDevices();
    ctx_.TuningPause();
    return ok;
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

    if (ctx_.simulator.enabled) {
        ctx_.simulator.Answer(f.request, f.oldAnswer.data(), deviceIndex);
        lastReceived_ =
            QByteArray(reinterpret_cast<const char*>(f.oldAnswer.data()), int(f.oldAnswer.size()));
        answerTime_ = ctx_.now();
    } else {
        QCoreApplication::processEvents();
        const AnswerGuard::Request guarded{request, f.request == f.oldRequest.data()};
        waitForQuietLine(guarded);
        if (transport_)
            transport_->Purge();
        waitingFor_ = guarded;
        waiting_ = true;
        if (!transport_ || !transport_->Write(request)) {
            waiting_ = false;
            portError_ = true;
        } else {
            guard_.Sent(guarded, clock_.elapsed());
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            timeout.start(answerTimeout_);
            waitLoop_ = &loop;
            if (waiting_)
                loop.exec();
            waitLoop_ = nullptr;
            guard_.Ended(guarded, waiting_ ? std::nullopt : std::optional(lastReceived_),
                         receivedAtMs_);
        }
    }

    // No block ended the wait: the answer time is when the wait ended.
    if (waiting_ || portError_)
        answerTime_ = ctx_.now();
    lastResult_ = checkAnswer();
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

ExchangeResult ZukExchange::checkAnswer()
{
    if (waiting_)
        return ResultNoAnswer;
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
    if (block.isEmpty())
        return;
    const qint64 nowMs = clock_.elapsed();
    const AnswerGuard::Verdict verdict = guard_.Judge(
        waiting_ ? std::optional(waitingFor_) : std::nullopt, block, nowMs, answerTimeout_);
    if (verdict != AnswerGuard::Verdict::Take) {
        droppedDuringWait_ = droppedDuringWait_ || waiting_;
        noteDropped(block, verdict);
        return;
    }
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

void ZukExchange::waitForQuietLine(const AnswerGuard::Request& request)
{
    // A line that never falls silent does not hold the polling up for ever.
    const qint64 latest = clock_.elapsed() + kQuietWaitLimit * qint64(answerTimeout_);
    for (;;) {
        const qint64 now = clock_.elapsed();
        const qint64 left = std::min(guard_.QuietLeft(request, now, answerTimeout_), latest - now);
        if (left <= 0)
            return;
        WaitProcessingEvents(int(left));
        // A wait cut short means the program is ending: no more waiting then.
        if (clock_.elapsed() - now < left / 2)
            return;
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
