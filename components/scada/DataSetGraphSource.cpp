/*
 * Forwards the graph source's calls to the guarded dataset, and each reader first checks that the
 * dataset still exists and is active. A closed or vanished dataset therefore reads as empty: Eof
 * is true, the count is 0, a field index is -1, fields are null, text is empty and floats are
 * zero. fieldAt is the single bounds check that the field readers share. ReadColumns takes a
 * block-read path only for a report-base table in browse state, and otherwise returns false.
 */
#include "components/scada/DataSetGraphSource.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "utils/ClassName.h"
#include "utils/TimeText.h"
#include "utils/UserMessage.h"

namespace scada {

bool TDataSetGraphSource::InheritsFromName(const QString& className) const
{
    return utils::InheritsFromName(dataSet_, className);
}

bool TDataSetGraphSource::IsOpen() const
{
    return dataSet_ && dataSet_->Active();
}

void TDataSetGraphSource::Open()
{
    // An already active dataset is not opened again, so calling this repeatedly leaves its cursor
    // where it is.
    if (!dataSet_ || dataSet_->Active())
        return;
    try {
        dataSet_->Open();
    } catch (const EDatabaseError& e) {
        // Only EDatabaseError is turned into a message; any other exception reaches the caller.
        utils::MsgDlg(e.message(), utils::mtError, utils::mbOK);
    }
}

void TDataSetGraphSource::First()
{
    if (IsOpen())
        dataSet_->First();
}

void TDataSetGraphSource::Next()
{
    if (IsOpen())
        dataSet_->Next();
}

bool TDataSetGraphSource::Eof() const
{
    // Reporting Eof for a closed or vanished dataset makes a First/Next loop end at once.
    return !IsOpen() || dataSet_->Eof();
}

int TDataSetGraphSource::RecordCount() const
{
    return IsOpen() ? dataSet_->RecordCount() : 0;
}

TField* TDataSetGraphSource::fieldAt(int field) const
{
    // Indexes outside the field list, including the -1 that FieldIndex returns, give null instead
    // of reaching Fields.
    if (!IsOpen() || field < 0 || field >= dataSet_->FieldCount())
        return nullptr;
    return dataSet_->Fields(field);
}

int TDataSetGraphSource::FieldIndex(const QString& name) const
{
    if (!IsOpen() || name.isEmpty())
        return -1;
    const TField* field = dataSet_->FindField(name);
    return field ? field->FieldNo() : -1;
}

bool TDataSetGraphSource::FieldIsNull(int field) const
{
    const TField* f = fieldAt(field);
    return !f || f->IsNull();
}

QString TDataSetGraphSource::FieldText(int field) const
{
    const TField* f = fieldAt(field);
    if (!f || f->IsNull())
        return {};
    if (f->DataType() == ftDateTime) {
        // A date-time that the formatter cannot convert falls back to the field's own string form.
        try {
            return utils::FormatDateTimeText(QStringLiteral("dd.mm.yyyy hh:nn:ss.mmm"),
                                             f->AsDateTime());
        } catch (const platform::ConvertError&) {
            return f->AsString();
        }
    }
    return f->AsString();
}

double TDataSetGraphSource::FieldFloat(int field) const
{
    const TField* f = fieldAt(field);
    return f ? f->AsFloat() : 0.0;
}

double TDataSetGraphSource::FieldDateTime(int field) const
{
    const TField* f = fieldAt(field);
    // Unlike the other readers, a missing field throws instead of returning a default, so it
    // cannot pass for a real time.
    if (!f)
        throw platform::ConvertError("no such field");
    if (f->DataType() == ftDateTime)
        return f->AsDateTime();
    // Other field types are parsed from their trimmed text, and a parse failure comes from
    // ParseDateTimeText.
    return utils::ParseDateTimeText(f->AsString().trimmed());
}

bool TDataSetGraphSource::ReadColumns(int timeField, const std::vector<int>& fields, double noValue,
                                      std::vector<double>& times,
                                      std::vector<std::vector<double>>& values)
{
    auto* table = qobject_cast<TRBTable*>(dataSet_.data());
    // Field 0 of a report base is its record time; the others are its descriptors.
    if (!table || !table->Active() || table->State() != dsBrowse || timeField != 0)
        return false;
    std::vector<int> descriptors;
    for (int field : fields)
        descriptors.push_back(field >= 1 ? field - 1 : -1);
    TRBSeries series = table->ReadSeries(descriptors, noValue);
    // Both outputs are replaced, not appended to.
    times = std::move(series.Times);
    values = std::move(series.Values);
    return true;
}

} // namespace scada
