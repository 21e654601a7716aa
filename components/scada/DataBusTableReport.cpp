// The data bus's report rows in a dBASE report table (TReport): each row stamped with the
// date and time of its update in DATE and TIME, values in the fields named like the
// inputs. A failing row leaves the table open or closed as it was before the error goes
// on to the caller; what was already written of that row stays.

#include "DataBus.h"

#include "Report.h"
#include "ReportFieldNames.h"
#include "platform/DateTime.h"
#include "utils/TimeText.h"

namespace scada {

namespace {

const QString kDateField = QStringLiteral("DATE");
const QString kTimeField = QStringLiteral("TIME");
const QString kReportOrder = kDateField + u';' + kTimeField;

// Opens the report for the rows of one update and sets it back as it was afterwards,
// also when a row fails.
class OpenForRows
{
public:
    explicit OpenForRows(TReport& report) : report_(report), wasActive_(report.Active())
    {
        report_.Open();
    }
    ~OpenForRows()
    {
        try {
            report_.SetActive(wasActive_);
        } catch (...) {
        }
    }

private:
    TReport& report_;
    bool wasActive_;
};

} // namespace

void TDataBus::SetReport(TReport* report)
{
    if (report == Report() || active_)
        return;
    if (!report) {
        report_ = nullptr;
        reportGuard_ = nullptr;
        reportKind_ = rkNone;
        return;
    }
    int capacity = 0;
    {
        OpenForRows open(*report);
        capacity = report->RecordCount();
    }
    // The rows go by their time, which makes the first row the oldest one; the activation
    // sets this order too.
    if (report->IndexFieldNames.isEmpty())
        report->IndexFieldNames = kReportOrder;
    reportTable_ = nullptr;
    report_ = report;
    reportGuard_ = report;
    reportKind_ = rkTable;
    reportCapacity_ = capacity;
}

TReport* TDataBus::Report() const
{
    return reportKind_ == rkTable && reportGuard_ ? report_ : nullptr;
}

// The row of a new report record: a new one while the report has room, else the oldest
// one, emptied; stamped with the record's date and time.
int TDataBus::reportTableRow(double dateTime)
{
    platform::DbfTable& table = report_->Table();
    int row;
    if (table.rowCount() < report_->Capacity()) {
        row = table.append({});
    } else {
        row = report_->RowsInIndexOrder().value(0, -1);
        if (row < 0)
            return -1; // a capacity of 0 keeps no rows
        for (int field = 0; field < table.fieldCount(); ++field)
            table.setValue(row, field, QVariant());
    }
    if (table.fieldIndex(kDateField) >= 0)
        table.setValue(row, kDateField, platform::ToQDateTime(dateTime).date());
    if (table.fieldIndex(kTimeField) >= 0)
        table.setValue(row, kTimeField,
                       utils::FormatTimeText(QStringLiteral("hh:nn:ss.d"), dateTime));
    // A reused row may stand before rows of the same tenth of a second: the file keeps
    // their write order, as the next report opened on the table will read it.
    row = report_->PlaceNewestRow(row);
    report_->RowWritten(row);
    return row;
}

void TDataBus::writeReportTableActivationRow()
{
    report_->IndexFieldNames = kReportOrder;
    report_->Open();
    reportTableRow(platform::Now());
}

void TDataBus::writeReportTableRows(double dateTime)
{
    TReport& report = *report_;
    OpenForRows open(report);
    platform::DbfTable& table = report.Table();
    const auto put = [&table](int row, const QString& field, const QVariant& value) {
        if (row >= 0 && table.fieldIndex(field) >= 0)
            table.setValue(row, field, value);
    };
    const auto analogValue = [this](TAnalogParameter& input) {
        const double value = input.GetValue();
        return ReportAuthentic && input.OutOfRange ? QVariant() : QVariant(value);
    };

    if (reportRecordType_ == rtMultiParamsRecord) {
        const int row = reportTableRow(dateTime);
        for (int i = 0; i < GetAnalogInpsCount(); ++i) {
            TAnalogParameter& input = *analogInputs_[size_t(i)];
            put(row, ReportFieldName(input, i), analogValue(input));
        }
        for (int i = 0; i < GetDiscreteInpsCount(); ++i) {
            const TDiscreteParameter& input = *discreteInputs_[size_t(i)];
            put(row, ReportFieldName(input, i), input.GetValue());
        }
        return;
    }
    // One row per input; a table without PARAMETER and VALUE gets none.
    if (table.fieldIndex(QStringLiteral("PARAMETER")) < 0 ||
        table.fieldIndex(QStringLiteral("VALUE")) < 0)
        return;
    for (const auto& input : analogInputs_) {
        if (ExcludedFromReport(input->Name))
            continue;
        const int row = reportTableRow(dateTime);
        put(row, QStringLiteral("PARAMETER"), input->Name.left(10));
        put(row, QStringLiteral("VALUE"), analogValue(*input));
    }
    for (const auto& input : discreteInputs_) {
        if (ExcludedFromReport(input->Name))
            continue;
        const int row = reportTableRow(dateTime);
        put(row, QStringLiteral("PARAMETER"), input->Name.left(10));
        put(row, QStringLiteral("VALUE"), input->GetValue());
    }
}

} // namespace scada
