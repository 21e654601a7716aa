/*
 * Adds two floating read-out panels over an analog trend and takes over the trend's mouse-down and
 * location callbacks. A mouse-down shows or hides both panels and switches the trend's marker.
 * Each location report then writes the value and time into the read-outs and moves the time panel
 * beside the locator. The panels are created as children of the trend, and this object takes the
 * trend as its QObject parent.
 */
#include "workstation/ui/TrendLocatorPanels.h"

#include "components/display/LEDTimeDisplay.h"
#include "components/display/data/GraphHistory.h"
#include "components/scada/ui/AnalogTrend.h"
#include "workstation/ui/LEDClock.h"

#include <QFrame>
#include <QLabel>

namespace ws {

namespace {

// The trend reports time in seconds, while the time read-out takes days.
constexpr double kSecondsPerDay = 86400.0;

template <typename Display> Display* Readout(QWidget* parent, const QString& name, QRect bounds)
{
    auto* display = new Display(parent);
    SetupLocatorReadout(*display, name, bounds);
    return display;
}

} // namespace

QFrame* ReadoutPanel(QWidget* parent, const QString& name, QSize size)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->resize(size);
    // The panel stays hidden until a left click on the trend shows it.
    panel->hide();
    return panel;
}

void SetupLocatorReadout(display::TLEDDisplay& display, const QString& name, QRect bounds)
{
    display.setObjectName(name);
    // The digits are 6 pixels shorter than the read-out; a 24-pixel read-out gets 18-pixel digits.
    display.SetDigitHeight(bounds.height() - 6);
    display.SetDigitWidth(10);
    display.SetLEDContrast(display::kReadoutLEDContrast);
    display.SetLeadingZeros(false);
    display.setGeometry(bounds);
}

QPoint TrendTimePanelPos(QPoint locator, int limit, QSize panel)
{
    // For example, with the plot's left edge at 40 and a 90-pixel panel, the limit is 130; a
    // locator at (100, 200) puts the panel at (102, 151), and one at (300, 200) puts it at (208,
    // 200).
    if (locator.x() < limit)
        return {locator.x() + 2, locator.y() - panel.height() - 5};
    return {locator.x() - 2 - panel.width(), locator.y()};
}

// As a child of the trend this object is deleted with it, and so is the `this` captured by the
// callbacks installed below.
TTrendLocatorPanels::TTrendLocatorPanels(scada::TAnalogTrend* trend)
    : QObject(trend), trend_(trend),
      locatorPanel_(ReadoutPanel(trend, QStringLiteral("LocatorPanel"), QSize(74, 28))),
      locator_(Readout<display::TLEDDisplay>(locatorPanel_, QStringLiteral("TrendLocator"),
                                             QRect(2, 2, 70, 24))),
      timePanel_(ReadoutPanel(trend, QStringLiteral("TrendTimePanel"), QSize(90, 44))),
      time_(Readout<display::TLEDTimeDisplay>(timePanel_, QStringLiteral("TrendTime"),
                                              QRect(2, 18, 86, 24)))
{
    locator_->SetNumDigits(4);
    locator_->SetFractionDigits(1);
    // The locator read-out stays dark until a location arrives with a value.
    locator_->SetActive(false);
    auto* units = new QLabel(QStringLiteral("Текущее время"), timePanel_);
    units->setObjectName(QStringLiteral("TrendArgUnits"));
    units->setAlignment(Qt::AlignCenter);
    QFont small = units->font();
    small.setPointSize(7);
    units->setFont(small);
    units->setGeometry(2, 2, 86, 15);

    trend->SetLocator(locatorPanel_);
    trend->OnMouseDown = [this](display::TCustomGraph*, Qt::MouseButton button,
                                Qt::KeyboardModifiers, int, int) { TrendMouseDown(button); };
    trend->OnLocation = [this](display::TCustomGraph*, double arg, double func, int& x, int& y) {
        TrendLocation(arg, func, x, y);
    };
}

void TTrendLocatorPanels::TrendMouseDown(Qt::MouseButton button)
{
    // Any button other than the left one hides the panels and clears the marker.
    const bool on = button == Qt::LeftButton;
    trend_->SetShowPlace(on);
    trend_->SetStoredMarker(on);
    locatorPanel_->setVisible(on);
    timePanel_->setVisible(on);
    if (on) {
        // Raising keeps the panels above the trend's other children.
        locatorPanel_->raise();
        timePanel_->raise();
    }
}

void TTrendLocatorPanels::TrendLocation(double arg, double func, int locatorX, int locatorY)
{
    // A value at or below half of kGraphNoValue counts as missing: the read-out goes dark and
    // keeps its old value.
    const bool noValue = func <= display::kGraphNoValue / 2;
    locator_->SetActive(!noValue);
    if (!noValue)
        locator_->SetValue(func);
    // For example, 43200 seconds becomes 0.5 day.
    time_->SetValue(arg / kSecondsPerDay);
    // The limit is the plot's left edge plus the time panel's width, the threshold passed to
    // TrendTimePanelPos.
    const int limit = trend_->DrawingRect().Left + timePanel_->width();
    timePanel_->move(TrendTimePanelPos(QPoint(locatorX, locatorY), limit, timePanel_->size()));
    locator_->update();
    time_->update();
}

} // namespace ws
