#pragma once
// The read-outs that follow a trend's locator: the value under it ("LocatorPanel" with
// "TrendLocator") and its time ("TrendTimePanel" with "TrendTime" over "Текущее время").
// The left button on the trend sets the marker and shows both; any other button clears
// the marker and hides them.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QFrame;
class QWidget;

namespace display {
class TLEDDisplay;
class TLEDTimeDisplay;
} // namespace display
namespace scada {
class TAnalogTrend;
}

namespace ws {

// A raised panel of read-outs floating over a trend, hidden until the marker is set.
QFrame* ReadoutPanel(QWidget* parent, const QString& name, QSize size);
// An LED read-out filling `bounds` of its panel, without leading zeros.
void SetupLocatorReadout(display::TLEDDisplay& display, const QString& name, QRect bounds);

// Where the time panel goes beside the locator at `locator`: right of it and above while
// the locator is nearer the plot's left edge than `limit` (the edge plus the panel's
// width), else left of it at the same height.
QPoint TrendTimePanelPos(QPoint locator, int limit, QSize panel);

class TTrendLocatorPanels : public QObject
{
    Q_OBJECT
public:
    // Builds the panels on the trend and takes its mouse-down and location events.
    explicit TTrendLocatorPanels(scada::TAnalogTrend* trend);

    QWidget* LocatorPanel() const { return locatorPanel_; }
    display::TLEDDisplay* TrendLocator() const { return locator_; }
    QWidget* TimePanel() const { return timePanel_; }
    display::TLEDTimeDisplay* TrendTime() const { return time_; }

    void TrendMouseDown(Qt::MouseButton button);
    // The trend reports the point under its locator (argument in seconds) and where the
    // locator stands.
    void TrendLocation(double arg, double func, int locatorX, int locatorY);

private:
    scada::TAnalogTrend* trend_;
    QWidget* locatorPanel_;
    display::TLEDDisplay* locator_;
    QWidget* timePanel_;
    display::TLEDTimeDisplay* time_;
};

} // namespace ws
