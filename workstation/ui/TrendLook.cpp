#include "workstation/ui/TrendLook.h"

#include "components/display/Axis.h"
#include "components/display/CustomGraph.h"
#include "utils/gui/FontMap.h"

#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>

#include <algorithm>

namespace ws {

namespace {

constexpr int kGridColor = 0x505050;
constexpr int kLabelColor = 0x000000;
constexpr int kCutLength = 4;

// Keeps the unit of the temperature axis in the corner under it, beside the time labels.
class UnitCorner : public QObject
{
public:
    UnitCorner(display::TCustomGraph& graph, QLabel& unit)
        : QObject(&graph), graph_(graph), unit_(unit)
    {
        graph.installEventFilter(this);
        // The unit keeps clear of the scroll bar wherever that goes.
        graph.HorzScrollBar()->installEventFilter(this);
        Place();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            // The graph computes its plot in its own handler, after this filter: placed
            // again once that has run.
            Place();
            QMetaObject::invokeMethod(
                this, [this] { Place(); }, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Place()
    {
        const display::GraphRect plot = graph_.DrawingRect();
        const int margin = graph_.FrameMargin();
        const int height = unit_.sizeHint().height();
        // Under the plot's bottom edge, left of it: below the lowest temperature label,
        // which reaches half a line under the plot, and above a horizontal scroll bar.
        int bottom = plot.Bottom + kTrendTimeBand;
        if (const QScrollBar* bar = graph_.HorzScrollBar(); bar && !bar->isHidden())
            bottom = std::min(bottom, bar->y());
        unit_.setGeometry(margin, bottom - height, plot.Left - margin, height);
    }

    display::TCustomGraph& graph_;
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

void ApplyTrendLook(display::TCustomGraph& graph)
{
    graph.SetFuncScroll(false);
    graph.SetBackColor(kTrendPlotColor);
    graph.SetDrawColor(kTrendCurveColor);
    graph.SetDrawWarnColor(kTrendBelowTminColor);
    graph.SetDrawAlarmColor(kTrendAboveTmaxColor);
    graph.SetDrawWidth(display::dwBold);
    graph.SetMarkerColor(kTrendMarkerColor); // the locator's line must show on the dark plot
    graph.SetApproximate(true);
    // Temperature marks over the whole height, not only around the values drawn.
    graph.SetFuncAxisFull(true);
    graph.SetFuncUnits(QStringLiteral("°C"));

    display::TAxis& time = *graph.ArgAxis();
    SetUpAxis(time, time.Step());
    time.SetScaleBarWidth(kTrendTimeBand);
    // Temperature: whole degrees, at most three characters ("-30", "125").
    display::TAxis& temperature = *graph.FuncAxis();
    temperature.FontScale()->SetFloatFormat(display::efFixed);
    temperature.FontScale()->SetPrecision(3);
    temperature.FontScale()->SetDigits(0);
    SetUpAxis(temperature, 10);
}

void SetTrendTimeAxis(display::TCustomGraph& graph, display::TExtFloatFormat format, double step)
{
    display::TNumericFont& font = *graph.ArgAxis()->FontScale();
    font.SetDateFormat(QStringLiteral("dd.mm"));
    font.SetTimeFormat(QStringLiteral("hh:nn"));
    font.SetFloatFormat(format);
    graph.ArgAxis()->SetStep(step);
}

QLabel* AddTrendUnit(display::TCustomGraph& graph, const QString& unit)
{
    auto* label = new QLabel(unit, &graph);
    label->setObjectName(QStringLiteral("TrendFuncUnits"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(graph.FuncAxis()->FontScale()->Font());
    new UnitCorner(graph, *label);
    return label;
}

} // namespace ws
