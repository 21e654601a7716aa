/*
 * Places two read-out panels on a report graph: the value panel, which the graph moves itself as
 * its locator, and a date-time panel that Location moves. The constructor takes over the graph's
 * left-button presses, which show the marker and both panels, and its location events, which fill
 * the displays. Hide switches all of them off again.
 */
#include "workstation/ui/ReportTrendReadouts.h"

#include "components/display/LEDTimeDisplay.h"
#include "components/display/data/GraphNoValue.h"
#include "workstation/ui/TrendLocatorPanels.h"

#include <QFrame>

namespace ws {

MarkerReadout ReadoutOf(double arg, double func, display::TTimeUnit unit)
{
    MarkerReadout readout;
    // A value counts as present only above half of display::kGraphNoValue; otherwise the read-out
    // is dark and reads 0.
    readout.HasValue = func > display::kGraphNoValue / 2;
    readout.Value = readout.HasValue ? func : 0.0;
    // Dividing by the unit's scale turns the argument back into days.
    readout.DateTime = arg / display::TimeUnitScale(unit);
    return readout;
}

TReportTrendReadouts::TReportTrendReadouts(display::TReportGraphBase* graph, int n)
    : QObject(graph), graph_(graph),
      valuePanel_(ReadoutPanel(graph, QStringLiteral("LEDDisplayPanel%1").arg(n), QSize(64, 28))),
      value_(new display::TLEDDisplay(valuePanel_)),
      timePanel_(ReadoutPanel(graph, QStringLiteral("TrendTimePanel%1").arg(n), QSize(158, 28))),
      date_(new display::TLEDTimeDisplay(timePanel_)),
      time_(new display::TLEDTimeDisplay(timePanel_))
{
    // Each display sits 2 pixels inside its panel: 60x24 in the 64x28 value panel. In the 158-wide
    // time panel, the date runs from 2 to 94 and the time from 96 to 156.
    SetupLocatorReadout(*value_, QStringLiteral("LEDDisplay%1").arg(n), QRect(2, 2, 60, 24));
    value_->SetNumDigits(4);
    value_->SetFractionDigits(1);
    value_->SetActive(false);
    SetupLocatorReadout(*date_, QStringLiteral("LEDDateDisplay%1").arg(n), QRect(2, 2, 92, 24));
    date_->SetTimePart(display::tpDate);
    date_->SetDecSeparator(display::dsPoint);
    SetupLocatorReadout(*time_, QStringLiteral("LEDTimeDisplay%1").arg(n), QRect(96, 2, 60, 24));
    time_->SetNumDigits(4);
    date_->SetLeadingZeros(true);
    time_->SetLeadingZeros(true);

    // As the locator, the value panel is moved by the graph itself.
    graph->SetLocator(valuePanel_);
    graph->OnMouseDown = [this](display::TCustomGraph*, Qt::MouseButton button,
                                Qt::KeyboardModifiers, int, int) {
        if (button == Qt::LeftButton)
            Show();
    };
    graph->OnLocation = [this](display::TCustomGraph*, double arg, double func, int& x, int& y) {
        Location(arg, func, x, y);
    };
}

bool TReportTrendReadouts::Shown() const
{
    // Both are needed: a stored marker and a visible value panel.
    return graph_->StoredMarker() && valuePanel_->isVisible();
}

void TReportTrendReadouts::Show()
{
    // Set before the graph places the marker of this press, so it stays after the release.
    graph_->SetShowPlace(true);
    graph_->SetStoredMarker(true);
    valuePanel_->show();
    timePanel_->show();
    valuePanel_->raise();
    timePanel_->raise();
}

void TReportTrendReadouts::Hide()
{
    graph_->SetShowPlace(false);
    graph_->SetStoredMarker(false);
    valuePanel_->hide();
    timePanel_->hide();
}

void TReportTrendReadouts::Location(double arg, double func, int locatorX, int locatorY)
{
    const MarkerReadout readout = ReadoutOf(arg, func, graph_->TimeUnit());
    value_->SetActive(readout.HasValue);
    value_->SetValue(readout.Value);
    date_->SetValue(readout.DateTime);
    time_->SetValue(readout.DateTime);
    // The left edge of the drawing area plus the panel's width is passed to TrendTimePanelPos as
    // the bound for placing the date-time panel.
    const int limit = graph_->DrawingRect().Left + timePanel_->width();
    timePanel_->move(TrendTimePanelPos(QPoint(locatorX, locatorY), limit, timePanel_->size()));
    value_->update();
    date_->update();
    time_->update();
}

} // namespace ws
