#include "link/support/LinkTestSupport.h"

#include "link/engine/Frames.h"
#include "platform/DateTime.h"

#include <QTimer>

namespace zuktest {

void ScriptedTransport::Purge()
{
    ++purges;
    ++generation_; // blocks scheduled before this call are dropped on delivery
}

bool ScriptedTransport::Write(const QByteArray& frame)
{
    if (failWrites)
        return false;
    written.push_back(frame);
    if (!responder_)
        return true;
    const std::optional<QByteArray> answer = responder_(frame);
    if (!answer)
        return true;
    const int generation = generation_;
    QTimer::singleShot(delayMs, this, [this, block = *answer, generation] {
        if (generation == generation_)
            Q_EMIT BlockReceived(block);
    });
    return true;
}

void WireLineCycle(zuk::PollCycle& cycle, zuk::LinkContext& ctx, RecordingView& view,
                   platform::ManualClock& clock, zuk::ZukTransport& line,
                   const QString& dataFilePath, int waitTimeoutMs)
{
    ctx.view = &view;
    ctx.now = [&clock] { return clock.now(); };
    ctx.simulator.enabled = false;
    ctx.settings.requestCount = 1;
    ctx.settings.waitTimeout = waitTimeoutMs;
    ctx.settings.filterCount = 0;
    cycle.setDataFilePath(dataFilePath);
    cycle.setNotifier([] {});
    cycle.exchange().SetTransport(&line);
    cycle.StopBtnClick();
}

QByteArray WithCrc(QByteArray frame)
{
    const uint16_t crc =
        zuk::ModbusCRC(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QByteArray ReadAnswer(uint8_t address, const std::vector<uint16_t>& registers)
{
    QByteArray f;
    f.append(char(address));
    f.append(char(3));
    f.append(char(2 * registers.size()));
    for (uint16_t r : registers) {
        f.append(char(r >> 8));
        f.append(char(r & 0xFF));
    }
    return WithCrc(f);
}

QByteArray WriteEcho(const QByteArray& request)
{
    return request;
}

QByteArray SlaveIdAnswer(uint8_t address, uint8_t slaveId, uint8_t runIndicator)
{
    QByteArray f(37, '\0');
    f[0] = char(address);
    f[1] = char(0x11);
    f[2] = char(34);
    f[3] = char(slaveId);
    f[4] = char(runIndicator);
    return WithCrc(f);
}

QByteArray OldAnswer(uint8_t address, uint8_t command, const std::vector<uint8_t>& data,
                     uint8_t status)
{
    QByteArray f(20, '\0');
    f[0] = char(zuk::kOldFrameStart);
    f[1] = char(address);
    f[2] = char(command);
    for (size_t k = 0; k < data.size() && k < 16; ++k)
        f[3 + int(k)] = char(data[k]);
    f[19] = char(status);
    return WithCrc(f);
}

int RequestRegister(const QByteArray& request)
{
    return (uint8_t(request[2]) << 8) | uint8_t(request[3]);
}

int RequestCount(const QByteArray& request)
{
    return (uint8_t(request[4]) << 8) | uint8_t(request[5]);
}

} // namespace zuktest
