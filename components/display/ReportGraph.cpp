/*
 * Implements two report graph controls on TReportGraphBase: one with a single trend and one with
 * kTrendCount trends. Each Refresh calls ReadData with its field names, then takes the argument
 * range and one trend's function range from data_ and paints. The multi-trend control keeps a
 * field name and colour per trend and checks every index, showing an error box for one out of
 * range. It paints each used trend in turn, with trend 0 drawn in the base draw colour.
 */
#include "components/display/ReportGraph.h"

#include "utils/ui/MsgDlg.h"

namespace display {

namespace {

const std::vector<double> kNoValues;

void ShowIndexError(bool colorText)
{
    const QString text = colorText ? QStringLiteral("Индекс цвета мультитренда должен\nлежать в "
                                                    "интервале от 0 до ")
                                   : QStringLiteral("Индекс поля мультитренда должен\nлежать в "
                                                    "интервале от 0 до ");
    // The message ends with the highest allowed index, kTrendCount - 1.
    utils::MsgDlg(text + QString::number(TReportMultiGraph::kTrendCount - 1), utils::mtError,
                  utils::mbOK);
}

} // namespace

// ---- single trend ----------------------------------------------------------------------

TReportGraph::TReportGraph(QWidget* parent) : TReportGraphBase(1, parent) {}

void TReportGraph::SetActive(bool value)
{
    // The call returns early only when both the stored flag and GetActive already agree with the
    // request.
    if (value == active_ && GetActive() == value)
        return;
    // Turning the graph off only clears the flag. It neither reads nor paints.
    if (!value) {
        active_ = false;
        return;
    }
    if (!CanShow() || valueField_.isEmpty()) {
        active_ = false;
        return;
    }
    // The graph becomes active and re-reads only when a value field is named and the report opens.
    Report()->Open();
    if (Report()->IsOpen()) {
        active_ = true;
        Refresh();
    }
}

void TReportGraph::SetValueField(const QString& value)
{
    if (value == valueField_)
        return;
    valueField_ = value;
    Refresh();
}

void TReportGraph::Refresh()
{
    ReadData({valueField_}, false);
    StoreArgRange(data_.MinArg, data_.MaxArg);
    SetMinFunc(data_.Series[0].MinValue);
    SetMaxFunc(data_.Series[0].MaxValue);
    Paint();
}

void TReportGraph::PaintDrawPoints(QPainter& canvas)
{
    PaintTrend(canvas);
}

// ---- four trends -----------------------------------------------------------------------

TReportMultiGraph::TReportMultiGraph(QWidget* parent) : TReportGraphBase(kTrendCount, parent) {}

bool TReportMultiGraph::CheckIndex(int index, bool colorText) const
{
    if (index >= 0 && index < kTrendCount)
        return true;
    ShowIndexError(colorText);
    return false;
}

void TReportMultiGraph::SetActive(bool value)
{
    if (value == active_ && GetActive() == value)
        return;
    // Only trend 0's field decides whether the graph can become active.
    if (value && CanShow() && !valueFields_[0].isEmpty()) {
        Report()->Open();
        if (Report()->IsOpen()) {
            active_ = true;
            Refresh();
            return;
        }
    }
    // Every case that does not activate, including turning off, clears the flag and refreshes.
    active_ = false;
    Refresh();
}

QString TReportMultiGraph::GetValueField(int index) const
{
    return CheckIndex(index) ? valueFields_[index] : QString();
}

void TReportMultiGraph::SetValueField(int index, const QString& value)
{
    if (!CheckIndex(index) || value == valueFields_[index])
        return;
    valueFields_[index] = value;
    Refresh();
}

int TReportMultiGraph::GetTrendColor(int index) const
{
    if (!CheckIndex(index, true))
        return 0;
    // Trend 0's colour is the base draw colour, so trendColors_[0] is never read here.
    return index == 0 ? DrawColor() : trendColors_[index];
}

void TReportMultiGraph::SetTrendColor(int index, int color)
{
    if (!CheckIndex(index))
        return;
    if (index == 0) {
        SetDrawColor(color);
    } else if (color != trendColors_[index]) {
        trendColors_[index] = color;
        Paint();
    }
}

double TReportMultiGraph::GetMaxValue(int index) const
{
    return CheckIndex(index) ? data_.Series[index].MaxValue : 0.0;
}

double TReportMultiGraph::GetMinValue(int index) const
{
    return CheckIndex(index) ? data_.Series[index].MinValue : 0.0;
}

const std::vector<double>& TReportMultiGraph::RecordValues(int index) const
{
    return CheckIndex(index) ? data_.Series[index].Values : kNoValues;
}

double TReportMultiGraph::RecordValue(int index) const
{
    return CheckIndex(index) ? RecordValueOf(valueFields_[index]) : kGraphNoValue;
}

void TReportMultiGraph::Refresh()
{
    ReadData(std::vector<QString>(valueFields_.begin(), valueFields_.end()), true);
    StoreArgRange(data_.MinArg, data_.MaxArg);
    // The function range shown follows the current trend.
    SetMinFunc(data_.Series[currentTrend_].MinValue);
    SetMaxFunc(data_.Series[currentTrend_].MaxValue);
    Paint();
}

void TReportMultiGraph::Paint()
{
    // Switching the drawing colour between trends must not start another paint.
    if (!paintingTrends_)
        TReportGraphBase::Paint();
}

void TReportMultiGraph::PaintDrawPoints(QPainter& canvas)
{
    // The current trend and draw colour are saved and then restored after the loop, so painting
    // leaves both as they were.
    const int savedTrend = currentTrend_;
    const int savedColor = DrawColor();
    // The flag is raised before the first colour change and lowered only after the colour is
    // restored.
    paintingTrends_ = true;
    for (int k = 0; k < kTrendCount; ++k) {
        // A trend with no field name is skipped.
        if (!data_.Series[k].Used)
            continue;
        SetDrawColor(k == 0 ? savedColor : trendColors_[k]);
        currentTrend_ = k;
        // PaintTrend draws the trend selected by currentTrend_.
        PaintTrend(canvas);
    }
    currentTrend_ = savedTrend;
    SetDrawColor(savedColor);
    paintingTrends_ = false;
}

} // namespace display
