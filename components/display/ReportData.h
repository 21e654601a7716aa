#pragma once
// The records of a report graph: every record of a dataset read once into arrays of
// arguments (date-time in the argument unit) and values, with the value ranges, so that
// painting, the marker and value look-ups never touch the dataset again.

#include "components/display/data/GraphDataSource.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace display {

// What a dataset is, recognised by its class name; decides how a record's time is read.
enum TReportKind : uint8_t
{
    rkOther = 0,   // no time: every record at 0
    rkTable = 1,   // dBASE table: a date text and a time text
    rkRBTable = 2, // report base: one date-time field
    rkNamed = 3    // SQL datasets: one date-time field, or a date and a time text
};

TReportKind ReportKindOf(const TGraphDataSource& source);

// The field positions a read uses; -1 for a field the dataset does not have.
struct TReportFields
{
    int Date = -1;
    int Time = -1;
};

// Date-time of the source's current record by kind. Throws platform::ConvertError when
// a time text cannot be read or a time field is missing.
double ReportRecordDateTime(const TGraphDataSource& source, TReportKind kind,
                            const TReportFields& fields);
// The text the time of the current record is read from, for messages.
QString ReportRecordTimeText(const TGraphDataSource& source, TReportKind kind,
                             const TReportFields& fields);

// The value of one field of the current record; kGraphNoValue when the field is missing
// or empty.
double ReportRecordValue(const TGraphDataSource& source, int field);

// One trend: the values of one field, or nothing when no field is named for it.
struct TReportSeries
{
    bool Used = false;
    std::vector<double> Values;
    double MinValue = 0.0;
    double MaxValue = 0.0;
};

struct TReportData
{
    std::vector<double> Args;
    std::vector<TReportSeries> Series;
    double MinArg = 0.0;
    double MaxArg = 0.0;
    // Args strictly increasing (no time went backwards); look-ups may bisect.
    bool Ascending = true;

    int PointCount() const { return static_cast<int>(Args.size()); }
};

struct TReportRequest
{
    TReportKind Kind = rkOther;
    QString DateField;
    QString TimeField;
    // One entry per trend; an empty name leaves the trend unused.
    std::vector<QString> ValueFields;
    // Argument units per day.
    double CalibrScale = 1.0;
    // Whether MinArg and MaxArg follow the argument as stored (moved past an equal time)
    // instead of the time as read.
    bool RangeFollowsStoredArg = false;
};

// Messages of a read: kind is utils::mtWarning or utils::mtError.
using TReportNotice = std::function<void(int kind, const QString& text)>;

// Arguments of records sharing a time are moved apart by this much (argument units).
constexpr double kReportEqualTimeShift = 0.001;

// Reads the source from its first record to its end (at most RecordCount records). A
// time below the previous record's gives one warning naming both records; the record is
// kept. Records with an equal time get arguments kReportEqualTimeShift apart, so the
// arguments of records in order always increase. A time that cannot be read ends the
// read with one error; the records before it are kept.
TReportData ReadReportData(TGraphDataSource& source, const TReportRequest& request,
                           const TReportNotice& notice);

// The value shown at argument a: a record's value within calibrX (one pixel) of its
// time, else, with approximate, the line between two neighbouring records; else
// kGraphNoValue.
double ReportValueAt(const std::vector<double>& args, const std::vector<double>& values, double a,
                     double calibrX, bool approximate, bool ascending);

// The first i >= 1 with args[i-1] <= a <= args[i]; -1 when there is none.
int ReportPairIndex(const std::vector<double>& args, double a, bool ascending);

// The first index whose argument is not below a (args.size() when none).
int ReportFirstIndexFrom(const std::vector<double>& args, double a, bool ascending);

} // namespace display
