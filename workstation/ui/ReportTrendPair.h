#pragma once
// The report form's two trends: the hourly object maxima above (up to three objects, each
// in its colour), one level below. With them their titles, the band over the upper trend
// that holds the lent clock and warning panel, their read-outs and right-button panels,
// their time axes, and the scrolling that keeps both at the same hours.

#include "components/scada/DataSetGraphSource.h"
#include "workstation/model/ReportTrends.h"

#include <QPoint>
#include <array>
#include <cstdint>

class QLabel;
class QWidget;

namespace display {
class TCustomGraph;
class TReportGraph;
class TReportGraphBase;
class TReportMultiGraph;
} // namespace display

namespace scada {
class TRBTable;
}

namespace ws {

class TReportTrendReadouts;
class TSelectTrendPanel;
class TTrendColorsPanel;
struct TrendRangeAxis;
struct WorkstationSettings;

class TReportTrendPair
{
public:
    // Builds the upper trend with its band into `top`, the lower one into `bottom`; the
    // trend colours are those of `settings` (the defaults without).
    TReportTrendPair(QWidget& top, QWidget& bottom, const WorkstationSettings* settings);
    ~TReportTrendPair();
    TReportTrendPair(const TReportTrendPair&) = delete;
    TReportTrendPair& operator=(const TReportTrendPair&) = delete;

    display::TReportMultiGraph* Upper() const { return upper_; }
    display::TReportGraph* Lower() const { return lower_; }
    std::array<display::TReportGraphBase*, 2> Both() const;
    QLabel* Title1() const { return title1_; }
    QLabel* Title2() const { return title2_; }
    TReportTrendReadouts* Readouts1() const { return readouts1_; }
    TReportTrendReadouts* Readouts2() const { return readouts2_; }
    TTrendColorsPanel* ColorsPanel() const { return colorsPanel_; }
    TSelectTrendPanel* SelectPanel() const { return selectPanel_; }
    // The places of the lent clock and warning panel at the ends of the band.
    QWidget* ClockSlot() const { return clockSlot_; }
    QWidget* WarningSlot() const { return warningSlot_; }

    void SetActive(bool active);
    // The trends show `objects` above and `levels` below (either may be none); the lower
    // one leaves the detail view.
    void SetTables(scada::TRBTable* objects, scada::TRBTable* levels);
    // The lower trend shows `table`: the detail base (on) with its own axis and scroll
    // bar, or the level base on the axis of "Смена".
    void ShowDetail(scada::TRBTable* table, bool on);
    bool Detail() const { return detail_; }
    void ApplyAxis(const TrendRangeAxis& axis);
    // Reads the base of `graph` again, scaled to the limits; a view that showed the newest
    // rows goes on showing them.
    static void Refresh(display::TReportGraphBase& graph, double tmax, double tmin);
    // No object: no limit lines, the usual grain temperatures, the present hours, no
    // titles.
    void ShowNoObject();
    void ScrollToNewest();

    uint32_t Color(int trend) const { return colors_[trend]; }
    void SetColor(int trend, uint32_t color);
    // The lower trend is drawn in the colour of trend `index` (the first one for -1).
    void FollowColorOf(int index);
    // Whether the lower trend's right button opens the choice of the group's trend.
    void SetGroupShown(bool shown) { groupShown_ = shown; }

private:
    void buildUpper(QWidget& top);
    void buildLower(QWidget& bottom);
    void buildPanels(const WorkstationSettings& settings);
    void connectTrends();
    void mouseUp(int trend, Qt::MouseButton button, QPoint pos);
    // Scrolls `graph` to `arg` without its own scroll event scrolling back.
    void followScroll(display::TCustomGraph& graph, double arg);

    scada::TDataSetGraphSource source1_;
    scada::TDataSetGraphSource source2_;
    std::array<uint32_t, kGroupTrendCount> colors_{};
    bool detail_ = false;
    bool scrolling_ = false; // one trend is following the other's scroll
    bool groupShown_ = false;
    display::TReportMultiGraph* upper_ = nullptr;
    display::TReportGraph* lower_ = nullptr;
    QLabel* title1_ = nullptr;
    QLabel* title2_ = nullptr;
    QWidget* clockSlot_ = nullptr;
    QWidget* warningSlot_ = nullptr;
    TReportTrendReadouts* readouts1_ = nullptr;
    TReportTrendReadouts* readouts2_ = nullptr;
    TTrendColorsPanel* colorsPanel_ = nullptr;
    TSelectTrendPanel* selectPanel_ = nullptr;
};

} // namespace ws
