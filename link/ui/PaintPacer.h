#pragma once
// Holds a window's paints to a steady pace while the poll runs. Every exchange changes the
// read-outs, the address and the progress bar, dozens of times a second, more than anyone
// can read; painting each change costs more than the exchange. While paced, an update asked
// for sooner than the interval after the window's last paint waits for the rest of the
// interval, and then one paint shows everything changed meanwhile. The widgets always hold
// the newest values, so whatever is painted is the latest; switching the pace off paints
// what is waiting at the next turn of the event loop.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace zuk {

class PaintPacer : public QObject
{
public:
    // window: a top-level widget; the pacer watches its update requests.
    PaintPacer(QWidget* window, int intervalMs);

    void SetPaced(bool paced);
    void SetInterval(int ms) { intervalMs_ = ms; }
    bool paced() const { return paced_; }
    // Whether a paint is waiting for its turn.
    bool holding() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints what is waiting now.
    void Deliver();

    QWidget* window_;
    int intervalMs_;
    bool paced_ = false;
    bool delivering_ = false;
    QElapsedTimer sinceLastPaint_;
    QTimer timer_;
};

} // namespace zuk
