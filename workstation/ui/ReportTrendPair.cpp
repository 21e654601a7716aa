#include "workstation/ui/ReportTrendPair.h"

#include "components/display/ReportGraph.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "workstation/model/TrendRange.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/ui/LEDClock.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ReportTrendPanels.h"
#include "workstation/ui/ReportTrendReadouts.h"
#include "workstation/ui/TrendLook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ws {

namespace {

display::TExtFloatFormat FormatOf(ArgFormat format)
{
    switch (format) {
    case ArgFormat::Time:
        return display::efTime;
    case ArgFormat::DateTime:
        return display::efDateTime;
    case ArgFormat::Date:
        return display::efDate;
    }
    return display::efTime;
}

display::TTimeUnit UnitOf(ArgUnit unit)
{
    switch (unit) {
    case ArgUnit::Minutes:
        return display::tuMIN;
    case ArgUnit::Hours:
        return display::tuHOUR;
    case ArgUnit::Days:
        return display::tuDAY;
    }
    return display::tuMIN;
}

void ApplyAxisTo(display::TReportGraphBase& graph, const TrendRangeAxis& axis)
{
    graph.SetTimeUnit(UnitOf(axis.Unit));
    graph.SetCalibrX(axis.Calibration);
    SetTrendTimeAxis(graph, FormatOf(axis.Format), axis.Step);
}

// The shared trend look with the object's limit lines and the unit in the corner.
void ApplyReportTrendLook(display::TReportGraphBase& graph)
{
    ApplyTrendLook(graph);
    graph.SetShowLimitLines(true);
    AddTrendUnit(graph, QStringLiteral("°C"));
}

// Whether the view ends at the newest row (or shows the whole base): such a view goes on
// showing the newest rows as the base grows.
bool ShowsNewest(const display::TCustomGraph& graph)
{
    const QScrollBar& bar = *graph.HorzScrollBar();
    return graph.GetMaxArg() - graph.GetMinArg() <= graph.GetArgViewRange() ||
           bar.value() >= bar.maximum();
}

void ScrollGraphToNewest(display::TCustomGraph& graph)
{
    graph.SetScrollArg(graph.GetMaxArg() - graph.GetArgViewRange());
}

// Without an object the trends are scaled to the usual grain temperatures.
constexpr double kNoObjectTmax = 35;
constexpr double kNoObjectTmin = -15;

// A trend without rows shows the hours up to now, so that its time labels tell the
// present rather than the start of the calendar.
void EndEmptyViewNow(display::TReportGraphBase& graph)
{
    if (graph.PointCount() > 0)
        return;
    const double now = platform::Now() * graph.ArgAxis()->CalibrScale();
    graph.SetParmArg(now - graph.GetArgViewRange(), now, graph.Step());
}

QLabel* MakeTitleLabel(QWidget& parent, const QString& name)
{
    auto* title = new QLabel(&parent);
    title->setObjectName(name);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

} // namespace

TReportTrendPair::TReportTrendPair(QWidget& top, QWidget& bottom,
                                   const WorkstationSettings* settings)
{
    buildUpper(top);
    buildLower(bottom);
    ApplyReportTrendLook(*upper_);
    ApplyReportTrendLook(*lower_);
    // The upper trend's bar scrolls back through the base; the lower one has a bar of its
    // own only in the detail view.
    lower_->SetArgScroll(false);
    const WorkstationSettings defaults;
    buildPanels(settings ? *settings : defaults);
    connectTrends();
}

TReportTrendPair::~TReportTrendPair()
{
    // The trends outlive this pair by a little (they are the form's children).
    for (display::TReportGraphBase* graph : Both()) {
        graph->OnMouseUp = nullptr;
        graph->OnArgScroll = nullptr;
    }
}

void TReportTrendPair::buildUpper(QWidget& top)
{
    auto* upper = new QVBoxLayout(&top);
    upper->setContentsMargins(0, 0, 0, 0);
    // The band over the upper trend: the main form's clock (lent) at its left end, 2 pixels
    // above the trend, the title, and the lent warning panel at its right end.
    upper->setSpacing(2);
    auto* band = new QHBoxLayout;
    clockSlot_ = new QWidget(&top);
    clockSlot_->setObjectName(QStringLiteral("ClockPlace"));
    clockSlot_->setFixedSize(kLEDClockWidth, kLEDClockHeight);
    warningSlot_ = new QWidget(&top);
    warningSlot_->setObjectName(QStringLiteral("WarningPlace"));
    warningSlot_->setFixedSize(0, kLEDClockHeight);
    title1_ = MakeTitleLabel(top, QStringLiteral("TrendTitle1"));
    band->addWidget(clockSlot_, 0, Qt::AlignBottom);
    band->addWidget(title1_, 1);
    band->addWidget(warningSlot_, 0, Qt::AlignBottom);
    upper_ = new display::TReportMultiGraph(&top);
    upper_->setObjectName(QStringLiteral("ReportTrend1"));
    upper->addLayout(band);
    upper->addWidget(upper_, 1);
}

void TReportTrendPair::buildLower(QWidget& bottom)
{
    auto* lower = new QVBoxLayout(&bottom);
    lower->setContentsMargins(0, 0, 0, 0);
    title2_ = MakeTitleLabel(bottom, QStringLiteral("TrendTitle2"));
    lower_ = new display::TReportGraph(&bottom);
    lower_->setObjectName(QStringLiteral("ReportTrend2"));
    lower->addWidget(title2_);
    lower->addWidget(lower_, 1);
}

void TReportTrendPair::buildPanels(const WorkstationSettings& settings)
{
    static_assert(WorkstationSettings::kTrendCount == kGroupTrendCount);
    colorsPanel_ = new TTrendColorsPanel(upper_);
    selectPanel_ = new TSelectTrendPanel(lower_);
    for (int i = 0; i < kGroupTrendCount; ++i) {
        colors_[i] = settings.TrendColor[i];
        upper_->SetTrendColor(i, int(colors_[i]));
        colorsPanel_->SetColor(i, colors_[i]);
    }
    lower_->SetDrawColor(int(colors_[0]));
}

void TReportTrendPair::connectTrends()
{
    // The marker with its read-outs on the left button; the right button takes it off
    // again, or opens the trend's panel when there is none.
    readouts1_ = new TReportTrendReadouts(upper_, 1);
    readouts2_ = new TReportTrendReadouts(lower_, 2);
    const std::array<display::TReportGraphBase*, 2> both = Both();
    for (int trend = 0; trend < 2; ++trend)
        both[trend]->OnMouseUp = [this, trend](display::TCustomGraph*, Qt::MouseButton button,
                                               Qt::KeyboardModifiers, int x,
                                               int y) { mouseUp(trend, button, QPoint(x, y)); };
    // Each trend scrolls the other along, so both show the same hours.
    lower_->OnArgScroll = [this](display::TCustomGraph*, double arg) {
        followScroll(*upper_, arg);
    };
    upper_->OnArgScroll = [this](display::TCustomGraph*, double arg) {
        if (!detail_)
            followScroll(*lower_, arg);
    };
}

std::array<display::TReportGraphBase*, 2> TReportTrendPair::Both() const
{
    return {upper_, lower_};
}

void TReportTrendPair::followScroll(display::TCustomGraph& graph, double arg)
{
    if (scrolling_)
        return;
    scrolling_ = true;
    graph.SetScrollArg(arg);
    scrolling_ = false;
}

void TReportTrendPair::mouseUp(int trend, Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::RightButton)
        return;
    TReportTrendReadouts* readouts = trend == 0 ? readouts1_ : readouts2_;
    if (readouts->Shown()) {
        readouts->Hide();
        return;
    }
    QWidget* panel = nullptr;
    if (trend == 0)
        panel = colorsPanel_;
    else if (groupShown_)
        panel = selectPanel_;
    if (!panel)
        return;
    // The panel opens at the click, kept inside the trend.
    QWidget* graph = Both()[trend];
    panel->adjustSize();
    const int x = std::clamp(pos.x(), 0, std::max(0, graph->width() - panel->width()));
    const int y = std::clamp(pos.y(), 0, std::max(0, graph->height() - panel->height()));
    panel->move(x, y);
    panel->show();
    panel->raise();
}

void TReportTrendPair::SetActive(bool active)
{
    upper_->SetActive(active);
    lower_->SetActive(active);
}

void TReportTrendPair::SetTables(scada::TRBTable* objects, scada::TRBTable* levels)
{
    detail_ = false;
    SetActive(false);
    source1_.SetDataSet(objects);
    source2_.SetDataSet(levels);
    upper_->SetReport(objects ? &source1_ : nullptr);
    lower_->SetReport(levels ? &source2_ : nullptr);
}

void TReportTrendPair::ShowDetail(scada::TRBTable* table, bool on)
{
    detail_ = on;
    lower_->SetActive(false);
    source2_.SetDataSet(table);
    lower_->SetReport(table ? &source2_ : nullptr);
    // A row every 90 s: date and time on the axis, five minutes a step, and a scroll bar
    // of its own through the month of rows.
    ApplyAxisTo(*lower_, on ? TrendRangeAxis{ArgFormat::DateTime, ArgUnit::Minutes, 0.1, 5}
                            : RangeAxis(TimeRange::Shift));
    lower_->SetArgScroll(on);
}

void TReportTrendPair::ApplyAxis(const TrendRangeAxis& axis)
{
    ApplyAxisTo(*upper_, axis);
    ApplyAxisTo(*lower_, axis);
}

void TReportTrendPair::Refresh(display::TReportGraphBase& graph, double tmax, double tmin)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool newest = ShowsNewest(graph);
    graph.SetActive(true);
    graph.Refresh();
    graph.SetShowLimitLines(true);
    SetTrendScale(graph, tmax, tmin);
    if (newest)
        ScrollGraphToNewest(graph);
    EndEmptyViewNow(graph);
    QApplication::restoreOverrideCursor();
}

void TReportTrendPair::ShowNoObject()
{
    lower_->SetValueField(QString());
    for (display::TReportGraphBase* graph : Both()) {
        graph->SetShowLimitLines(false);
        SetTrendScale(*graph, kNoObjectTmax, kNoObjectTmin);
        EndEmptyViewNow(*graph);
    }
    title1_->clear();
    title2_->clear();
}

void TReportTrendPair::ScrollToNewest()
{
    for (display::TReportGraphBase* graph : Both()) {
        if (graph->RecordArgs().empty()) {
            EndEmptyViewNow(*graph);
            continue;
        }
        ScrollGraphToNewest(*graph);
    }
}

void TReportTrendPair::SetColor(int trend, uint32_t color)
{
    colors_[trend] = color;
    upper_->SetTrendColor(trend, int(color));
    colorsPanel_->SetColor(trend, color);
    if (selectPanel_->Selected() == trend)
        lower_->SetDrawColor(int(color));
    upper_->Paint();
}

void TReportTrendPair::FollowColorOf(int index)
{
    lower_->SetDrawColor(int(colors_[std::max(index, 0)]));
}

} // namespace ws
