#include "workstation/ui/MainTrendLook.h"

#include "components/display/Axis.h"
#include "components/display/NumericFont.h"
#include "components/scada/ui/AnalogTrend.h"
#include "utils/FontMap.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace ws {

namespace {

constexpr int kPlotColor = 0x000000;
constexpr int kGridColor = 0x505050;
constexpr int kCurveColor = 0x00FF00;     // lime
constexpr int kBelowTminColor = 0xFF8000; // light blue: the TMIN line and values under it
constexpr int kAboveTmaxColor = 0x0000FF; // red: the TMAX line and values over it
constexpr int kLabelColor = 0x000000;
constexpr int kCutLength = 4;
constexpr int kTimeBand = 24; // the time labels with room for the unit in the corner

// Keeps the unit of the temperature axis in the corner under it, beside the time labels.
class UnitCorner : public QObject
{
public:
    UnitCorner(scada::TAnalogTrend& trend, QLabel& unit)
        : QObject(&trend), trend_(trend), unit_(unit)
    {
        trend.installEventFilter(this);
        Place();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            Place();
        return false;
    }

private:
    void Place()
    {
        const display::GraphRect plot = trend_.DrawingRect();
        const int margin = trend_.FrameMargin();
        const int height = unit_.sizeHint().height();
        // Under the plot's bottom edge, left of it: below the lowest temperature label,
        // which reaches half a line under the plot.
        unit_.setGeometry(margin, plot.Bottom + kTimeBand - height, plot.Left - margin, height);
    }

    scada::TAnalogTrend& trend_;
    QLabel& unit_;
};

void SetUpAxis(display::TAxis& axis, double step)
{
    axis.SetColor(kGridColor);
    axis.SetStyle(Qt::DotLine);
    axis.SetCutLength(kCutLength);
    axis.SetStep(step);
    axis.FontScale()->SetFont(utils::MakeFont(QStringLiteral("Arial"), 8, true));
    axis.FontScale()->SetColor(kLabelColor);
    axis.SetShowScale(true);
    axis.SetVisible(true);
}

} // namespace

void ApplyMainTrendLook(scada::TAnalogTrend& trend)
{
    trend.SetFuncScroll(false);
    trend.SetArgScroll(false);
    trend.SetBackColor(kPlotColor);
    trend.SetDrawColor(kCurveColor);
    trend.SetDrawWarnColor(kBelowTminColor);
    trend.SetDrawAlarmColor(kAboveTmaxColor);
    trend.SetDrawWidth(display::dwBold);
    trend.SetApproximate(true);
    // Temperature marks over the whole height, not only around the values drawn.
    trend.SetFuncAxisFull(true);
    trend.SetAutoScrollMargin(10);
    trend.SetFuncUnits(QStringLiteral("°C"));

    // Time: clock labels every half hour.
    display::TAxis& time = *trend.ArgAxis();
    time.FontScale()->SetTimeFormat(QStringLiteral("hh:nn"));
    SetUpAxis(time, MainTrendTimeStep);
    time.SetScaleBarWidth(kTimeBand);
    // Temperature: whole degrees, at most three characters ("-30", "125").
    display::TAxis& temperature = *trend.FuncAxis();
    temperature.FontScale()->SetFloatFormat(display::efFixed);
    temperature.FontScale()->SetPrecision(3);
    temperature.FontScale()->SetDigits(0);
    SetUpAxis(temperature, 10);

    // A point every 15 seconds over a window as wide as the plot, half a minute per pixel.
    trend.SetStep(MainTrendSampleStep);
    trend.SetCalibrX(MainTrendSecondsPerPixel);
    const display::GraphRect plot = trend.DrawingRect();
    trend.SetTimeRange(std::max(1, plot.Right - plot.Left) * MainTrendSecondsPerPixel);

    auto* unit = new QLabel(QStringLiteral("°C"), &trend);
    unit->setObjectName(QStringLiteral("TrendFuncUnits"));
    unit->setAlignment(Qt::AlignCenter);
    unit->setFont(temperature.FontScale()->Font());
    new UnitCorner(trend, *unit);
}

} // namespace ws
