// The data bus's report rows: linking the report table, the row at activation and the
// rows of an update. A row that fails is cancelled and the table is put back as it was
// (open or closed) before the error goes on to the caller.

#include "DataBus.h"

#include "utils/ScopeGuard.h"

#include "DataSet.h"
#include "ReportFieldNames.h"
#include "TRBTable.h"
#include "platform/DateTime.h"

namespace scada {

namespace {

// Cancels an unfinished row and reopens or closes the table as it was. Errors here would
// hide the one that brought us here, so they are dropped.
void restoreTable(TDataSet& table, bool wasActive) noexcept
{
    try {
        table.Cancel();
    } catch (...) {
    }
    try {
        table.SetActive(wasActive);
    } catch (...) {
    }
}

} // namespace

void TDataBus::SetReportTable(TDataSet* table)
{
    if (table == ReportTable() || active_)
        return;
    if (!table) {
        reportTable_ = nullptr;
        report_ = nullptr;
        reportGuard_ = nullptr;
        reportKind_ = rkNone;
        return;
    }

    TRBTable* rbTable = qobject_cast<TRBTable*>(table);
    const bool wasActive = table->Active();
    const bool wasFiltered = rbTable && rbTable->Filtered;
    if (rbTable)
        rbTable->Filtered = false;
    int capacity = 0;
    {
        utils::OnFailure restore([&] {
            if (rbTable)
                rbTable->Filtered = wasFiltered;
            restoreTable(*table, wasActive);
        });
        table->Open();
        capacity = table->RecordCount();
    }
    if (rbTable)
        rbTable->Filtered = wasFiltered;
    table->SetActive(wasActive);

    reportTable_ = table;
    report_ = nullptr;
    reportGuard_ = table;
    reportKind_ = rbTable ? rkRBTable : rkNone;
    reportCapacity_ = capacity;
}

void TDataBus::AddReportRecord(double dateTime)
{
    // A report-base table stamps each record itself when it is posted.
    if (reportKind_ == rkRBTable && ReportTable())
        reportTable_->Edit();
    else if (reportKind_ == rkTable && Report())
        reportTableRow(dateTime);
}

void TDataBus::writeActivationRow()
{
    if (reportKind_ == rkTable) {
        writeReportTableActivationRow();
        return;
    }
    TDataSet& table = *reportTable_;
    const bool wasActive = table.Active();
    utils::OnFailure restore([&] { restoreTable(table, wasActive); });
    table.Open();
    AddReportRecord(platform::Now());
    table.Post();
}

void TDataBus::writeReportRows(double dateTime)
{
    if (reportKind_ == rkTable) {
        writeReportTableRows(dateTime);
        return;
    }
    if (reportKind_ != rkRBTable)
        return;
    TRBTable& table = *static_cast<TRBTable*>(reportTable_);
    const bool wasActive = table.Active();
    {
        utils::OnFailure restore([&] { restoreTable(table, wasActive); });
        table.Open();
        if (reportRecordType_ == rtMultiParamsRecord)
            writeMultiParamsRow(table, dateTime);
        else
            writeSingleParamRows(table, dateTime);
    }
    table.SetActive(wasActive);
}

void TDataBus::writeMultiParamsRow(TRBTable& table, double dateTime)
{
    reportFields_.Update(table.RBFieldDefs(), analogInputs_, discreteInputs_);
    AddReportRecord(dateTime);
    // The analog values are set in one call: a row holds up to a thousand of them.
    std::vector<int> analogFields;
    std::vector<double> analogValues;
    analogFields.reserve(size_t(GetAnalogInpsCount()));
    analogValues.reserve(size_t(GetAnalogInpsCount()));
    for (int i = 0; i < GetAnalogInpsCount(); ++i) {
        TAnalogParameter& input = *analogInputs_[size_t(i)];
        const int field = reportFields_.AnalogField(size_t(i));
        if (field < 0)
            continue;
        const double value = input.GetValue();
        // A field left unassigned reads as null.
        if (!(ReportAuthentic && input.OutOfRange)) {
            analogFields.push_back(field);
            analogValues.push_back(value);
        }
    }
    table.SetFloatValues(analogFields, analogValues);
    for (int i = 0; i < GetDiscreteInpsCount(); ++i) {
        const TDiscreteParameter& input = *discreteInputs_[size_t(i)];
        const int field = reportFields_.DiscreteField(size_t(i));
        if (field >= 0)
            table.SetBoolValue(field, input.GetValue());
    }
    table.Post();
}

void TDataBus::writeSingleParamRows(TRBTable& table, double dateTime)
{
    const TRBFieldDefs& fields = table.RBFieldDefs();
    const int nameField = fields.GetFieldNo(QStringLiteral("PARAMETER"));
    const int valueField = fields.GetFieldNo(QStringLiteral("VALUE"));
    // Rows of this layout need both fields; a table without them gets no rows at all.
    if (nameField < 0 || valueField < 0)
        return;
    for (const auto& input : analogInputs_) {
        if (ExcludedFromReport(input->Name))
            continue;
        AddReportRecord(dateTime);
        table.SetStringValue(nameField, input->Name.left(10));
        const double value = input->GetValue();
        if (!(ReportAuthentic && input->OutOfRange))
            table.SetFloatValue(valueField, value);
        table.Post();
    }
    for (const auto& input : discreteInputs_) {
        if (ExcludedFromReport(input->Name))
            continue;
        AddReportRecord(dateTime);
        table.SetStringValue(nameField, input->Name.left(10));
        table.SetBoolValue(valueField, input->GetValue());
        table.Post();
    }
}

} // namespace scada
