#pragma once
// The marker read-outs of a report trend: the value under the marker ("LEDDisplayPanel"
// with "LEDDisplay", the graph's locator, beside the marker) and its date and time
// ("TrendTimePanel" with "LEDDateDisplay" and "LEDTimeDisplay"). The left button on the
// trend sets the marker and shows them; Hide clears both.

#include "components/display/ReportGraphBase.h"

#include <QObject>

class QFrame;

namespace display {
class TLEDDisplay;
class TLEDTimeDisplay;
} // namespace display

namespace ws {

// What the read-outs show for a point under the marker: the value (none: the display
// is dark and reads 0) and the date-time of the argument in the graph's unit.
struct MarkerReadout
{
    bool HasValue = false;
    double Value = 0.0;
    double DateTime = 0.0; // days
};
MarkerReadout ReadoutOf(double arg, double func, display::TTimeUnit unit);

class TReportTrendReadouts : public QObject
{
    Q_OBJECT
public:
    // Builds the panels on the graph (numbered n in their names) and takes its
    // left-button presses and location events.
    TReportTrendReadouts(display::TReportGraphBase* graph, int n);

    QFrame* ValuePanel() const { return valuePanel_; }
    display::TLEDDisplay* ValueDisplay() const { return value_; }
    QFrame* TimePanel() const { return timePanel_; }
    display::TLEDTimeDisplay* DateDisplay() const { return date_; }
    display::TLEDTimeDisplay* TimeDisplay() const { return time_; }

    // The marker and its read-outs are on.
    bool Shown() const;
    // Switches the marker, the locator and the date-time panel off.
    void Hide();

    void Location(double arg, double func, int locatorX, int locatorY);

private:
    void Show();

    display::TReportGraphBase* graph_;
    QFrame* valuePanel_;
    display::TLEDDisplay* value_;
    QFrame* timePanel_;
    display::TLEDTimeDisplay* date_;
    display::TLEDTimeDisplay* time_;
};

} // namespace ws
