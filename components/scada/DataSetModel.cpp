/*
 * A table model whose rows are the bookmarks that BrowseBookmarks returns, taken once on each
 * Reload, and whose cells are read per row through ReadRecordValues. Reload runs on construction
 * and on every DataSetReset, and it fills the model only while the dataset is active and browsing;
 * otherwise the model has no rows and no columns. Read failures give empty cells rather than
 * exceptions.
 */
#include "components/scada/DataSetModel.h"

#include "components/scada/DatabaseError.h"
#include "platform/DateTime.h"

namespace scada {

DataSetModel::DataSetModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet)
{
    connect(dataSet, &TDataSet::DataSetReset, this, &DataSetModel::Reload);
    Reload();
}

void DataSetModel::Reload()
{
    beginResetModel();
    rows_.clear();
    columns_.clear();
    // The cache is dropped together with the rows, because after a reset the same row number may
    // name a different bookmark.
    cachedRow_ = -1;
    cachedValues_.clear();
    if (dataSet_ && dataSet_->Active() && dataSet_->State() == dsBrowse) {
        for (int f = 0; f < dataSet_->FieldCount(); ++f)
            columns_ << dataSet_->Fields(f)->FieldName();
        try {
            rows_ = dataSet_->BrowseBookmarks();
        } catch (const EDatabaseError&) {
            rows_.clear(); // an unreadable file shows as empty
        }
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

const std::vector<QVariant>* DataSetModel::rowValues(int row) const
{
    // The cache is checked before the bounds check; this is safe only because Reload sets
    // cachedRow_ back to -1.
    if (row == cachedRow_)
        return &cachedValues_;
    if (!dataSet_ || row < 0 || row >= int(rows_.size()))
        return nullptr;
    try {
        // When the dataset cannot read by bookmark, the cell stays empty; the model does not walk
        // the cursor instead.
        if (!dataSet_->ReadRecordValues(rows_[size_t(row)], cachedValues_))
            return nullptr;
    } catch (const EDatabaseError&) {
        return nullptr;
    }
    cachedRow_ = row;
    return &cachedValues_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const std::vector<QVariant>* values = rowValues(index.row());
    if (!values || index.column() >= int(values->size()))
        return {};
    const QVariant& v = (*values)[size_t(index.column())];
    // Only the display role turns a date-time day count into a QDateTime, while the edit role
    // keeps the raw number.
    if (role == Qt::DisplayRole && dataSet_->Fields(index.column())->DataType() == ftDateTime &&
        v.isValid())
        return platform::ToQDateTime(v.toDouble());
    return v;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columns_.size() ? columns_[section] : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

} // namespace scada
