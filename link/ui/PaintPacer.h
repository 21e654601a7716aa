#pragma once
// Holds a window's paints to a steady pace while the poll runs. Every exchange changes the
// read-outs, the address and the progress bar, dozens of times a second, more than anyone
// can read; showing and painting each change costs more than the exchange. While paced,
// an update asked for sooner than the interval after the window's last paint waits for the
// rest of the interval, and then one paint shows everything changed meanwhile.
//
// The window may also keep values back from its widgets while paced: it asks for a paint
// (RequestPaint), and the pacer calls its "before paint" function right before every paint
// of the window, whatever caused it, so each paint shows the newest values. Switching the
// pace off hands the kept values over at once and paints them at the next turn of the event
// loop.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;
class QWindow;

namespace zuk {

class PaintPacer : public QObject
{
public:
    // window: a top-level widget; the pacer watches its update requests.
    PaintPacer(QWidget* window, int intervalMs);

    void SetPaced(bool paced);
    bool paced() const { return paced_; }
    void SetInterval(int ms) { intervalMs_ = ms; }
    // Called right before each paint of the window (and when the pace is switched off).
    void SetBeforePaint(std::function<void()> beforePaint)
    {
        beforePaint_ = std::move(beforePaint);
    }
    // A paint at the pace, for values kept back for the before-paint function.
    void RequestPaint();
    // Whether a paint is waiting for its turn.
    bool holding() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints what is waiting now.
    void Deliver();
    void WatchExposes();
    qint64 WaitLeft() const;

    QWidget* window_;
    QPointer<QWindow> exposed_; // the native window, whose exposes paint without a request
    int intervalMs_;
    bool paced_ = false;
    bool delivering_ = false;
    std::function<void()> beforePaint_;
    QElapsedTimer sinceLastPaint_;
    QTimer timer_;
};

} // namespace zuk
