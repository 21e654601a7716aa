// The data bus's report rows: linking the report table, the row at activation and the
// rows of an update. A row that fails is cancelled and the table is put back as it was
// (open or closed) before the error goes on to the caller.

#include "DataBus.h"

#include "utils/ScopeGuard.h"

#include "DataSet.h"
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

QString analogFieldName(const TAnalogParameter& input, int i)
{
    return input.Name.isEmpty() ? QStringLiteral("A") + QString::number(i) : input.Name;
}

QString discreteFieldName(const TDiscreteParameter& input, int i)
{
    return input.Name.isEmpty() ? QStringLiteral("D") + QString::number(i) : input.Name;
}

const QString kExcluded = QStringLiteral("!");

} // namespace

void TDataBus::SetReportTable(TDataSet* table)
{
    if (table == ReportTable() || active_)
        return;
    if (!table) {
        reportTable_ = nullptr;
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
    reportGuard_ = table;
    reportKind_ = rbTable ? rkRBTable : rkNone;
    reportCapacity_ = capacity;
}

void TDataBus::AddReportRecord(double)
{
    // A report-base table stamps each record itself when it is posted.
    if (reportKind_ == rkRBTable && ReportTable())
        reportTable_->Edit();
}

void TDataBus::writeActivationRow()
{
    TDataSet& table = *reportTable_;
    const bool wasActive = table.Active();
    utils::OnFailure restore([&] { restoreTable(table, wasActive); });
    table.Open();
    AddReportRecord(platform::Now());
    table.Post();
}

void TDataBus::writeReportRows(double dateTime)
{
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
    const TRBFieldDefs& fields = table.RBFieldDefs();
    AddReportRecord(dateTime);
    for (int i = 0; i < GetAnalogInpsCount(); ++i) {
        TAnalogParameter& input = *analogInputs_[size_t(i)];
        const int field = fields.GetFieldNo(analogFieldName(input, i));
        if (field < 0)
            continue;
        const double value = input.GetValue();
        // A field left unassigned reads as null.
        if (!(ReportAuthentic && input.OutOfRange))
            table.SetFloatValue(field, value);
    }
    for (int i = 0; i < GetDiscreteInpsCount(); ++i) {
        const TDiscreteParameter& input = *discreteInputs_[size_t(i)];
        const int field = fields.GetFieldNo(discreteFieldName(input, i));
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
        if (input->Name == kExcluded)
            continue;
        AddReportRecord(dateTime);
        table.SetStringValue(nameField, input->Name.left(10));
        const double value = input->GetValue();
        if (!(ReportAuthentic && input->OutOfRange))
            table.SetFloatValue(valueField, value);
        table.Post();
    }
    for (const auto& input : discreteInputs_) {
        if (input->Name == kExcluded)
            continue;
        AddReportRecord(dateTime);
        table.SetStringValue(nameField, input->Name.left(10));
        table.SetBoolValue(valueField, input->GetValue());
        table.Post();
    }
}

} // namespace scada
