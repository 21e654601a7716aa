/*
 * Reads a report graph's dataset into TReportData and answers value look-ups on the stored
 * arguments. ReadReportData first finds the field positions. A report base is then asked for all
 * its times and columns at once; otherwise the records are walked one by one, with each time
 * computed by ReportRecordDateTime. Both paths feed TReportCollector, which stores the arguments,
 * reports times that go backwards through the notice and tracks the ranges; Finish hands over the
 * result. ReportFirstIndexFrom, ReportPairIndex and ReportValueAt bisect the arguments when
 * Ascending holds and scan them in stored order otherwise.
 */
#include "components/display/ReportData.h"

#include "components/display/data/GraphHistory.h"
#include "platform/DateTime.h"
#include "utils/TimeText.h"
#include "utils/ui/MsgDlg.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {

const QString kTimeFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss.mmm");

// The argument is divided by CalibrScale to return to days. When it cannot be formatted as a date,
// it is shown as a number with 12 significant digits.
QString TimeTextOf(double arg, double calibrScale)
{
    try {
        return utils::FormatDateTimeText(kTimeFormat, arg / calibrScale);
    } catch (const platform::ConvertError&) {
        return QString::number(arg / calibrScale, 'g', 12);
    }
}

// previousNo is the current record's 0-based index, which is also the previous record's 1-based
// number. For n = 3 the message names records №3 and №4.
QString OrderWarning(int previousNo, double previousArg, double arg, double calibrScale)
{
    return QStringLiteral("Неверная последовательность времени !\n") + QStringLiteral("Запись №") +
           QString::number(previousNo) + QStringLiteral(":  ") +
           TimeTextOf(previousArg, calibrScale) + QStringLiteral("\n") +
           QStringLiteral("Запись №") + QString::number(previousNo + 1) + QStringLiteral(":  ") +
           TimeTextOf(arg, calibrScale);
}

QString BadTimeError(int recordNo, const QString& text)
{
    return QStringLiteral("Неверное время записи !\n") + QStringLiteral("Запись №") +
           QString::number(recordNo) + QStringLiteral(":  \"") + text + QStringLiteral("\"");
}

// The smallest stored argument above previous: previous + the shift, or the next double
// where the shift is lost in rounding.
double ArgAfter(double previous)
{
    const double shifted = previous + kReportEqualTimeShift;
    // For very large arguments, 0.001 is below half the spacing of doubles (around 1e13 that
    // spacing is about 0.002), so the sum rounds back to previous. The next representable double
    // is used instead.
    return shifted > previous ? shifted : std::nextafter(previous, HUGE_VAL);
}

void Widen(TReportSeries& series, double value)
{
    // A missing value leaves both ranges alone.
    if (value == kGraphNoValue)
        return;
    // MinValue still holds kGraphNoValue when the first record had no value, so the first real
    // value replaces it.
    if (series.MinValue == kGraphNoValue || value < series.MinValue)
        series.MinValue = value;
    if (value > series.MaxValue)
        series.MaxValue = value;
}

} // namespace

TReportKind ReportKindOf(const TGraphDataSource& source)
{
    // The checks run in this order and the first match wins.
    if (source.InheritsFromName(QStringLiteral("TTable")))
        return rkTable;
    if (source.InheritsFromName(QStringLiteral("TRBTable")))
        return rkRBTable;
    for (const char* name : {"TZTable", "TZQuery", "TOracleDataSet", "TOracleQuery"})
        if (source.InheritsFromName(QString::fromLatin1(name)))
            return rkNamed;
    return rkOther;
}

QString ReportRecordTimeText(const TGraphDataSource& source, TReportKind kind,
                             const TReportFields& fields)
{
    const QString time = fields.Time >= 0 ? source.FieldText(fields.Time) : QString();
    // With a single date-time field, the time text alone is returned. Otherwise the date text, a
    // space and the time text are returned, even when one of the two fields is missing.
    if (kind == rkRBTable || (kind == rkNamed && fields.Date == fields.Time))
        return time;
    const QString date = fields.Date >= 0 ? source.FieldText(fields.Date) : QString();
    return date + QLatin1Char(' ') + time;
}

double ReportRecordDateTime(const TGraphDataSource& source, TReportKind kind,
                            const TReportFields& fields)
{
    switch (kind) {
    case rkOther:
        return 0.0;
    case rkRBTable:
    case rkNamed:
        // An rkNamed dataset with separate date and time fields falls through, and its two texts
        // are parsed as for a dBASE table.
        if (kind == rkRBTable || fields.Date == fields.Time) {
            if (fields.Time < 0)
                throw platform::ConvertError("no time field");
            return source.FieldDateTime(fields.Time);
        }
        [[fallthrough]];
    case rkTable:
        if (fields.Date < 0 || fields.Time < 0)
            throw platform::ConvertError("no date or time field");
        return utils::ParseDateTimeText(ReportRecordTimeText(source, kind, fields));
    }
    // This is reached only by a value outside the enumeration.
    return 0.0;
}

double ReportRecordValue(const TGraphDataSource& source, int field)
{
    // Index -1 covers both a field the dataset lacks and a trend with no name.
    if (field < 0 || source.FieldIsNull(field))
        return kGraphNoValue;
    return source.FieldFloat(field);
}

namespace {

// Gathers the records of one read: records sharing a time get arguments moved apart, a
// time below the previous one gives a warning, and the argument and value ranges follow.
class TReportCollector
{
public:
    TReportCollector(const TReportRequest& request, const TReportNotice& notice)
        : request_(request), notice_(notice)
    {
        // One series per requested field, in order, so series k matches ValueFields[k] and the
        // valueFields[k] passed to the readers.
        for (const QString& name : request.ValueFields) {
            TReportSeries series;
            series.Used = !name.isEmpty();
            data_.Series.push_back(std::move(series));
        }
    }

    void Reserve(size_t count) { data_.Args.reserve(count); }

    // Takes record n (from 0) at time t (argument units); valueOf(k) is trend k's value.
    template <typename ValueOf> void Take(int n, double t, const ValueOf& valueOf)
    {
        takeArg(n, t);
        for (size_t k = 0; k < data_.Series.size(); ++k) {
            TReportSeries& series = data_.Series[k];
            if (!series.Used)
                continue;
            const double v = valueOf(k);
            series.Values.push_back(v);
            // The first record seeds both ranges even with a missing value. Widen and Finish deal
            // with that later.
            if (n == 0)
                series.MinValue = series.MaxValue = v;
            else
                Widen(series, v);
        }
    }

    // The data read; a series without a value has the range 0..0.
    TReportData Finish()
    {
        for (TReportSeries& series : data_.Series) {
            if (series.MinValue == kGraphNoValue)
                series.MinValue = 0.0;
            if (series.MaxValue == kGraphNoValue)
                series.MaxValue = 0.0;
        }
        // data_ is moved out, so the collector holds nothing after Finish.
        return std::move(data_);
    }

private:
    void takeArg(int n, double t)
    {
        double stored = t;
        if (n > 0) {
            const double previousArg = data_.Args.back();
            // The order check compares times as read, not stored arguments. A backward time is
            // kept as it is and clears Ascending.
            if (t < previousTime_) {
                data_.Ascending = false;
                if (notice_)
                    notice_(utils::mtWarning,
                            OrderWarning(n, previousTime_, t, request_.CalibrScale));
            } else if (stored <= previousArg) {
                stored = ArgAfter(previousArg);
            }
        }
        data_.Args.push_back(stored);
        // With times 5, 5, MaxArg is 5.001 when it follows stored arguments and 5 when it follows
        // times as read.
        const double rangeArg = request_.RangeFollowsStoredArg ? stored : t;
        if (n == 0) {
            data_.MinArg = data_.MaxArg = rangeArg;
        } else {
            data_.MinArg = std::min(data_.MinArg, rangeArg);
            data_.MaxArg = std::max(data_.MaxArg, rangeArg);
        }
        previousTime_ = t;
    }

    const TReportRequest& request_;
    const TReportNotice& notice_;
    TReportData data_;
    double previousTime_ = 0.0; // as read, for the order check
};

// A report base's times and columns read at once; false when the source cannot.
bool ReadColumns(TGraphDataSource& source, const TReportRequest& request,
                 const TReportFields& fields, const std::vector<int>& valueFields,
                 TReportCollector& collector)
{
    std::vector<double> times;
    std::vector<std::vector<double>> columns;
    // Missing values come back as kGraphNoValue. Nothing has been taken into the collector when
    // this fails, so the record read can start clean.
    if (!source.ReadColumns(fields.Time, valueFields, kGraphNoValue, times, columns))
        return false;
    collector.Reserve(times.size());
    for (size_t n = 0; n < times.size(); ++n)
        collector.Take(int(n), times[n] * request.CalibrScale,
                       [&](size_t k) { return columns[k][n]; });
    return true;
}

// The records one by one from the first; a time that cannot be read ends the read.
void ReadRecords(TGraphDataSource& source, const TReportRequest& request,
                 const TReportFields& fields, const std::vector<int>& valueFields,
                 TReportCollector& collector, const TReportNotice& notice)
{
    source.First();
    // A negative record count reads nothing.
    const int count = std::max(source.RecordCount(), 0);
    collector.Reserve(size_t(count));
    for (int n = 0; n < count && !source.Eof(); ++n) {
        // First() has already positioned the first record, so Next() is called only between
        // records.
        if (n > 0) {
            source.Next();
            if (source.Eof())
                break;
        }
        double t = 0.0;
        try {
            t = ReportRecordDateTime(source, request.Kind, fields) * request.CalibrScale;
        } catch (const platform::ConvertError&) {
            if (notice)
                notice(utils::mtError,
                       BadTimeError(n + 1, ReportRecordTimeText(source, request.Kind, fields)));
            // A bad time ends the read. The records taken before it remain in the collector.
            break;
        }
        collector.Take(n, t, [&](size_t k) { return ReportRecordValue(source, valueFields[k]); });
    }
}

} // namespace

TReportData ReadReportData(TGraphDataSource& source, const TReportRequest& request,
                           const TReportNotice& notice)
{
    TReportFields fields;
    fields.Date = source.FieldIndex(request.DateField);
    fields.Time = source.FieldIndex(request.TimeField);
    TReportCollector collector(request, notice);
    std::vector<int> valueFields;
    for (const QString& name : request.ValueFields)
        valueFields.push_back(name.isEmpty() ? -1 : source.FieldIndex(name));

    // A report base gives its times and columns at once.
    if (request.Kind != rkRBTable || !ReadColumns(source, request, fields, valueFields, collector))
        ReadRecords(source, request, fields, valueFields, collector, notice);
    return collector.Finish();
}

int ReportFirstIndexFrom(const std::vector<double>& args, double a, bool ascending)
{
    if (ascending)
        return static_cast<int>(std::lower_bound(args.begin(), args.end(), a) - args.begin());
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] >= a)
            return static_cast<int>(i);
    return static_cast<int>(args.size());
}

int ReportPairIndex(const std::vector<double>& args, double a, bool ascending)
{
    const int n = static_cast<int>(args.size());
    if (ascending) {
        // The index is raised to at least 1 so that a equal to args[0] pairs with index 1. With
        // args {0, 1, 2}: a = 0 gives 1, and a = 2.5 gives 3, which is not below n, so the result
        // is -1.
        const int i = std::max(1, ReportFirstIndexFrom(args, a, true));
        return i < n && args[i - 1] <= a && a <= args[i] ? i : -1;
    }
    for (int i = 1; i < n; ++i)
        if (args[i - 1] <= a && a <= args[i])
            return i;
    return -1;
}

double ReportValueAt(const std::vector<double>& args, const std::vector<double>& values, double a,
                     double calibrX, bool approximate, bool ascending)
{
    const int n = static_cast<int>(std::min(args.size(), values.size()));
    if (n == 0)
        return kGraphNoValue;
    // Just outside either end, within calibrX, the end value is shown. With args[0] = 5 and
    // calibrX = 0.5, a = 4.7 gives values[0].
    if (a > args[0] - calibrX && a <= args[0])
        return values[0];
    if (a >= args[n - 1] && a < args[n - 1] + calibrX)
        return values[n - 1];

    int i = -1;
    if (ascending) {
        const int j = ReportFirstIndexFrom(args, a, true);
        // j is the first index with args[j] >= a. j = 0 means a lies at or before the first
        // argument, and j = n means a lies past the last.
        if (j >= 1 && j < n)
            i = j;
    } else {
        for (int j = 1; j < n; ++j)
            if (args[j - 1] < a && a <= args[j]) {
                i = j;
                break;
            }
    }
    if (i < 0)
        return kGraphNoValue;
    // A record within calibrX wins, and the later of the pair is checked first.
    if (a > args[i] - calibrX)
        return values[i];
    if (a < args[i - 1] + calibrX)
        return values[i - 1];
    // Interpolation needs a strictly between the two arguments and both values present. With args
    // 0 and 10, values 2 and 4, calibrX 1 and a = 5, the result is 2 + 0.5 x 2 = 3.
    if (approximate && a > args[i - 1] && a < args[i] && values[i - 1] != kGraphNoValue &&
        values[i] != kGraphNoValue)
        return values[i - 1] +
               (a - args[i - 1]) / (args[i] - args[i - 1]) * (values[i] - values[i - 1]);
    return kGraphNoValue;
}

} // namespace display
