#pragma once
// What the two report graphs share: a dataset read once into arrays of record times and
// values (ReportData.h), the argument unit, the value source that shows each record
// within one pixel of its time, painting one point per record in view, and the marker's
// snapping to the records.
//
// The dataset is reached through TGraphDataSource; the graph does not own it, never
// edits or closes it, and must be unbound (SetReport(nullptr)) before it goes away.

#include "components/display/CustomGraph.h"
#include "components/display/ReportData.h"
#include "components/display/data/GraphDataSource.h"

namespace display {

enum TTimeUnit
{
    tuMSEC,
    tuSEC,
    tuMIN,
    tuHOUR,
    tuDAY
};

// Argument units per day of a time unit (the argument axis's CalibrScale).
double TimeUnitScale(TTimeUnit unit);

class TReportGraphBase : public TCustomGraph
{
    Q_OBJECT

public:
    TGraphDataSource* Report() const { return report_; }
    // Stops showing, binds the dataset and recognises its kind; a report base names its
    // date and time fields "RecordTime".
    void SetReport(TGraphDataSource* report);
    TReportKind ReportKind() const { return reportKind_; }

    // Active is set and the dataset exists and is open.
    bool GetActive() const;
    virtual void SetActive(bool value) = 0;

    QString DateField() const { return dateField_; }
    void SetDateField(const QString& value);
    QString TimeField() const { return timeField_; }
    void SetTimeField(const QString& value);
    TTimeUnit TimeUnit() const { return timeUnit_; }
    // The argument unit: the argument axis's CalibrScale follows, then Refresh.
    void SetTimeUnit(TTimeUnit value);

    int PointCount() const { return data_.PointCount(); }
    const std::vector<double>& RecordArgs() const { return data_.Args; }
    double GetFirstDateTime() const;
    double GetLastDateTime() const;

    // Reads the dataset again.
    virtual void Refresh() = 0;

    // The current record's date-time; throws platform::ConvertError when its time text
    // cannot be read.
    double RecordDateTime() const;

    // The value source: the records of the trend being painted (trend 0 otherwise).
    void ApproximaFunc(double arg, double* func);

    void GetNearestPoints(int x, QPoint& p1, QPoint& p2) override;

protected:
    TReportGraphBase(int trendCount, QWidget* parent);

    // Whether the dataset and the named fields allow showing.
    bool CanShow() const;
    bool active_ = false;
    // Reads the dataset into data_ by the field names; messages go to the message dialog.
    void ReadData(const std::vector<QString>& valueFields, bool rangeFollowsStoredArg);
    // One point per record in view, plus the point at the left edge, of the trend
    // CurrentTrend.
    void PaintTrend(QPainter& canvas);
    // The current record's value of a field by name.
    double RecordValueOf(const QString& field) const;

    TReportData data_;
    int currentTrend_ = 0;

private:
    TGraphDataSource* report_ = nullptr;
    TReportKind reportKind_ = rkOther;
    QString dateField_;
    QString timeField_;
    TTimeUnit timeUnit_ = tuDAY;
};

} // namespace display
