#include "link/support/LinkTestSupport.h"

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

} // namespace zuktest
