/*
 * Gives the scripted line and the recording view their behaviour: Write records each frame and
 * delivers any queued blocks and the responder's answer through single-shot timers. The view keeps
 * lists plus a timestamped story that TakeLog returns and clears. WireLineCycle prepares a context
 * and a cycle for line tests.
 */
#include "link/support/LinkTestSupport.h"

#include "link/engine/Frames.h"
#include "link/engine/SteadyClock.h"
#include "platform/DateTime.h"

#include <QTimer>

namespace zuktest {

bool ScriptedTransport::Write(const QByteArray& frame)
{
    // A refused write is not recorded and answers nothing.
    if (failWrites)
        return false;
    written.push_back(frame);
    QList<QByteArray> blocks;
    // Swapping empties sendFirst, so each queued block goes out with one write only, before that
    // write's answer.
    blocks.swap(sendFirst);
    if (responder_)
        if (const std::optional<QByteArray> answer = responder_(frame))
            blocks.push_back(*answer);
    for (const QByteArray& block : blocks)
        QTimer::singleShot(delayMs, this, [this, block] { Q_EMIT BlockReceived(block); });
    return true;
}

void RecordingView::ExchangeDone(const zuk::ExchangeRecord& r)
{
    exchanges.push_back(r);
    story_ << Stamped(QStringLiteral("%1 -> %2 (%3)")
                          .arg(zuk::FrameToHex(r.request), zuk::FrameToHex(r.answer))
                          .arg(int(r.result)));
}

QString RecordingView::Stamped(const QString& text)
{
    // Only the last six digits of the milliseconds are kept, padded to six places.
    return QStringLiteral("%1 %2").arg(zuk::SteadyMs() % 1000000, 6).arg(text);
}

std::string RecordingView::TakeLog()
{
    const std::string log = story_.join(QLatin1Char('\n')).toStdString();
    exchanges.clear();
    lineEvents.clear();
    story_.clear();
    return log;
}

void WireLineCycle(zuk::PollCycle& cycle, zuk::LinkContext& ctx, RecordingView& view,
                   platform::ManualClock& clock, zuk::ZukTransport& line,
                   const QString& dataFilePath, int waitTimeoutMs)
{
    ctx.view = &view;
    // The clock is captured by reference, so it must outlive the context.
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
