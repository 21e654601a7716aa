#pragma once
// Shows any dataset in Qt's item views: one column per field, one row per record in
// browse order. The rows are read again whenever the dataset signals a reset.

#include "components/scada/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace scada {

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(TDataSet* dataSet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Reads the row list and the columns again.
    void Reload();

private:
    const std::vector<QVariant>* rowValues(int row) const;

    QPointer<TDataSet> dataSet_;
    std::vector<TBookmark> rows_;
    QStringList columns_;
    // The last row read, so the cells of one row cost one record read.
    mutable int cachedRow_ = -1;
    mutable std::vector<QVariant> cachedValues_;
};

} // namespace scada
