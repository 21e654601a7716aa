#include "link/ui/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zuk {

PaintPacer::PaintPacer(QWidget* window, int intervalMs)
    : QObject(window), window_(window), intervalMs_(intervalMs)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PaintPacer::Deliver);
    window_->installEventFilter(this);
}

void PaintPacer::SetPaced(bool paced)
{
    paced_ = paced;
    if (paced_) {
        WatchExposes();
        return;
    }
    if (beforePaint_)
        beforePaint_();
    if (!timer_.isActive())
        return;
    // What waits is painted at the next turn, with the window's other updates.
    timer_.stop();
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void PaintPacer::RequestPaint()
{
    if (!paced_) {
        if (beforePaint_)
            beforePaint_();
        return;
    }
    if (!timer_.isActive())
        timer_.start(int(WaitLeft()));
}

qint64 PaintPacer::WaitLeft() const
{
    if (!sinceLastPaint_.isValid())
        return 0;
    return std::max<qint64>(0, intervalMs_ - sinceLastPaint_.elapsed());
}

void PaintPacer::WatchExposes()
{
    QWindow* window = window_->windowHandle();
    if (!window || window == exposed_)
        return;
    if (exposed_)
        exposed_->removeEventFilter(this);
    exposed_ = window;
    exposed_->installEventFilter(this);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    // An uncovered window paints at once, without an update request: with the newest values.
    if (watched == exposed_ && event->type() == QEvent::Expose) {
        if (beforePaint_)
            beforePaint_();
        return false;
    }
    // A widget's update() or repaint() reaches its window as an update request, which
    // paints every region marked since the last one.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || delivering_)
        return false;
    if (paced_ && WaitLeft() > 0) {
        // The window asks for no more requests until one has been handled: the timer's
        // request paints all that is marked by then.
        if (!timer_.isActive())
            timer_.start(int(WaitLeft()));
        return true;
    }
    timer_.stop();
    sinceLastPaint_.start();
    if (beforePaint_)
        beforePaint_();
    return false;
}

void PaintPacer::Deliver()
{
    sinceLastPaint_.start();
    if (beforePaint_)
        beforePaint_();
    delivering_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    delivering_ = false;
}

} // namespace zuk
