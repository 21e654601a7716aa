#include "link/ui/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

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
    if (paced_ || !timer_.isActive())
        return;
    // What waits is painted at the next turn, with the window's other updates.
    timer_.stop();
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's update() or repaint() reaches its window as an update request, which
    // paints every region marked since the last one.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || delivering_)
        return false;
    if (paced_ && sinceLastPaint_.isValid() && sinceLastPaint_.elapsed() < intervalMs_) {
        // The window asks for no more requests until one has been handled: the timer's
        // request paints all that is marked by then.
        if (!timer_.isActive())
            timer_.start(int(intervalMs_ - sinceLastPaint_.elapsed()));
        return true;
    }
    timer_.stop();
    sinceLastPaint_.start();
    return false;
}

void PaintPacer::Deliver()
{
    sinceLastPaint_.start();
    delivering_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    delivering_ = false;
}

} // namespace zuk
