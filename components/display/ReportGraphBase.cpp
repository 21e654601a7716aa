/*
 * Implements the shared half of the report graphs: binding a dataset, choosing the argument unit,
 * reading records into data_, and answering painting and marker queries from data_ alone.
 * SetReport, the field setters and SetTimeUnit decide what is read, and the setters call the
 * subclass's Refresh when their value really changes. ReadData rebuilds data_ from the dataset.
 * ApproximaFunc, PaintTrend and GetNearestPoints then work on data_ only, with currentTrend_
 * choosing the series ApproximaFunc answers from.
 */
#include "components/display/ReportGraphBase.h"

#include "utils/ui/MsgDlg.h"

#include <algorithm>

namespace display {

// Gives the number of argument units in one day, so an argument is days times this scale. With
// tuHOUR, 1.5 days becomes argument 36. tuDAY, and any value outside the switch, gives 1.
double TimeUnitScale(TTimeUnit unit)
{
    switch (unit) {
    case tuMSEC:
        return 86400000.0;
    case tuSEC:
        return 86400.0;
    case tuMIN:
        return 1440.0;
    case tuHOUR:
        return 24.0;
    case tuDAY:
        break;
    }
    return 1.0;
}

// data_ gets trendCount series before anything reads it, and ReadData keeps that count across
// resets. The argument axis starts at the day scale, matching the default timeUnit_. ApproximaFunc
// becomes the graph's function source.
TReportGraphBase::TReportGraphBase(int trendCount, QWidget* parent) : TCustomGraph(parent)
{
    data_.Series.resize(trendCount);
    ArgAxis()->SetCalibrScale(TimeUnitScale(timeUnit_));
    SetFuncDefiner([this](double arg, double* func) { ApproximaFunc(arg, func); });
}

void TReportGraphBase::SetReport(TGraphDataSource* report)
{
    if (report == report_)
        return;
    // The subclass stops showing while the old dataset is still bound, before report_ is replaced.
    SetActive(false);
    report_ = report;
    // A null report counts as rkOther.
    reportKind_ = report ? ReportKindOf(*report) : rkOther;
    // Only a report base gets field names here. For other kinds, the date and time fields keep
    // whatever they held, and no Refresh follows.
    if (reportKind_ == rkRBTable)
        dateField_ = timeField_ = QStringLiteral("RecordTime");
}

bool TReportGraphBase::GetActive() const
{
    return active_ && report_ && report_->IsOpen();
}

bool TReportGraphBase::CanShow() const
{
    return report_ && !dateField_.isEmpty() && !timeField_.isEmpty();
}

void TReportGraphBase::SetDateField(const QString& value)
{
    if (value == dateField_)
        return;
    dateField_ = value;
    Refresh();
}

void TReportGraphBase::SetTimeField(const QString& value)
{
    if (value == timeField_)
        return;
    timeField_ = value;
    Refresh();
}

void TReportGraphBase::SetTimeUnit(TTimeUnit value)
{
    if (value == timeUnit_)
        return;
    timeUnit_ = value;
    ArgAxis()->SetCalibrScale(TimeUnitScale(value));
    Refresh();
}

double TReportGraphBase::GetFirstDateTime() const
{
    // Arguments are stored as days times CalibrScale, so dividing gives back days. With tuHOUR, a
    // minimum argument of 36 gives 1.5.
    return GetMinArg() / ArgAxis()->CalibrScale();
}

double TReportGraphBase::GetLastDateTime() const
{
    return GetMaxArg() / ArgAxis()->CalibrScale();
}

double TReportGraphBase::RecordDateTime() const
{
    // Without a dataset the date-time is 0.
    if (!report_)
        return 0.0;
    TReportFields fields;
    fields.Date = report_->FieldIndex(dateField_);
    fields.Time = report_->FieldIndex(timeField_);
    return ReportRecordDateTime(*report_, reportKind_, fields);
}

double TReportGraphBase::RecordValueOf(const QString& field) const
{
    return report_ ? ReportRecordValue(*report_, report_->FieldIndex(field)) : kGraphNoValue;
}

void TReportGraphBase::ReadData(const std::vector<QString>& valueFields, bool rangeFollowsStoredArg)
{
    // The trend count survives the reset, so an inactive graph still has one empty series per
    // trend and no arguments.
    const int trends = static_cast<int>(data_.Series.size());
    data_ = TReportData();
    data_.Series.resize(trends);
    if (!GetActive())
        return;
    TReportRequest request;
    request.Kind = reportKind_;
    request.DateField = dateField_;
    request.TimeField = timeField_;
    request.ValueFields = valueFields;
    request.CalibrScale = ArgAxis()->CalibrScale();
    request.RangeFollowsStoredArg = rangeFollowsStoredArg;
    // Reader messages are shown through utils::MsgDlg with an OK button.
    data_ = ReadReportData(*report_, request, [](int kind, const QString& text) {
        utils::MsgDlg(text, kind, utils::mbOK);
    });
}

void TReportGraphBase::ApproximaFunc(double arg, double* func)
{
    // An out-of-range currentTrend_ gives no value instead of indexing past the series.
    if (currentTrend_ < 0 || currentTrend_ >= static_cast<int>(data_.Series.size())) {
        *func = kGraphNoValue;
        return;
    }
    // A series not marked Used gives kGraphNoValue. Otherwise ReportValueAt looks arg up among the
    // record arguments, using CalibrX, the Approximate setting and whether Args ascend.
    const TReportSeries& series = data_.Series[currentTrend_];
    *func = series.Used ? ReportValueAt(data_.Args, series.Values, arg, CalibrX(), Approximate(),
                                        data_.Ascending)
                        : kGraphNoValue;
}

void TReportGraphBase::PaintTrend(QPainter& canvas)
{
    // PrevX and PrevY go back to -1 before any point, so nothing from an earlier trend or paint
    // carries into this one.
    PrevX = PrevY = -1;
    const int n = data_.PointCount();
    // An inactive graph, or one with fewer than two records, paints nothing.
    if (!active_ || n < 2)
        return;
    const double first = ScrollPosToArg();
    // The view ends ClientWidth pixels of CalibrX units each past the scroll position, capped at
    // the last argument. 500 pixels at 0.1 per pixel from 10 ends at 60.
    const double end = std::min(GetMaxArg(), first + ClientWidth() * CalibrX());
    int i = ReportFirstIndexFrom(data_.Args, first, data_.Ascending);
    // The left edge gets its own point. The loop then draws records from the index
    // ReportFirstIndexFrom gives, and stops only after drawing the first one at or past end, so
    // the line reaches the right edge.
    DrawFuncPoint(canvas, first);
    double last = first;
    while (last < end && i < n) {
        last = data_.Args[i++];
        DrawFuncPoint(canvas, last);
    }
}

void TReportGraphBase::GetNearestPoints(int x, QPoint& p1, QPoint& p2)
{
    const int n = data_.PointCount();
    // With no records, p1 and p2 are left as the caller passed them.
    if (n == 0)
        return;
    const int band = FuncAxis()->GetScaleWidth();
    // The mouse x becomes an argument: subtract the function scale band and the frame margin,
    // multiply by CalibrX, then add the scroll position. x 120, band 40, margin 0, CalibrX 0.5 and
    // scroll 100 give 140.
    const double xa = (x - band - ParentGraph()->FrameMargin()) * CalibrX() + ScrollPosToArg();
    const int i = ReportPairIndex(data_.Args, xa, data_.Ascending);
    // An index above 0 gives the pair of records at i-1 and i. Otherwise both points fall on the
    // last record.
    if (i > 0) {
        p1 = FuncPointToXY(data_.Args[i - 1]);
        p2 = FuncPointToXY(data_.Args[i]);
    } else {
        p1 = p2 = FuncPointToXY(data_.Args[n - 1]);
    }
}

} // namespace display
