#pragma once
// A dataset as the report graphs see it: the adapter between a TDataSet (a report-base
// table or any other) and display::TGraphDataSource. It follows the dataset by a guarded
// pointer, so a dataset destroyed first reads as closed and empty.

#include "components/display/data/GraphDataSource.h"
#include "components/scada/DataSet.h"

#include <QPointer>

namespace scada {

class TDataSetGraphSource : public display::TGraphDataSource
{
public:
    explicit TDataSetGraphSource(TDataSet* dataSet = nullptr) : dataSet_(dataSet) {}

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

    bool InheritsFromName(const QString& className) const override;
    bool IsOpen() const override;
    // A dataset that cannot be opened shows its database error and stays closed.
    void Open() override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;
    int FieldIndex(const QString& name) const override;
    bool FieldIsNull(int field) const override;
    // Date-time fields as "dd.mm.yyyy hh:nn:ss.mmm".
    QString FieldText(int field) const override;
    double FieldFloat(int field) const override;
    double FieldDateTime(int field) const override;
    // A report base in browsing state reads its ring in blocks (TRBTable::ReadSeries).
    bool ReadColumns(int timeField, const std::vector<int>& fields, double noValue,
                     std::vector<double>& times, std::vector<std::vector<double>>& values) override;

private:
    TField* fieldAt(int field) const;

    QPointer<TDataSet> dataSet_;
};

} // namespace scada
