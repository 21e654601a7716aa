#include "components/scada/Report.h"

#include "utils/ScopeGuard.h"

#include <QDate>
#include <algorithm>

namespace scada {

namespace {

// -1, 0, 1 for two values of one field; a blank value sorts first.
int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace

void TReport::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        table_ = platform::DbfTable::Open(TableName);
        if (TableName != writeOrderTable_) {
            writeOrder_.clear();
            writeOrderTable_ = TableName;
        }
    } else {
        table_.reset();
    }
}

platform::DbfTable& TReport::Table()
{
    if (!table_)
        throw platform::DbfError(TableName, QStringLiteral("the report table is not open"));
    return *table_;
}

QList<int> TReport::RowsInIndexOrder() const
{
    QList<int> rows;
    if (!table_)
        return rows;
    for (int row = 0; row < table_->rowCount(); ++row)
        rows.append(row);
    QList<int> fields;
    for (const QString& name : IndexFieldNames.split(u';', Qt::SkipEmptyParts)) {
        const int field = table_->fieldIndex(name.trimmed());
        if (field < 0)
            throw platform::DbfError(table_->path(),
                                     QStringLiteral("no field %1 to order by").arg(name));
        fields.append(field);
    }
    const auto written = [this](int row) { return writeOrder_.value(row, 0); };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (int field : fields) {
            const int order = compareValues(table_->value(a, field), table_->value(b, field));
            if (order != 0)
                return order < 0;
        }
        return written(a) < written(b);
    });
    return rows;
}

void TReport::RowWritten(int row)
{
    if (row < 0)
        return;
    if (writeOrder_.size() <= row)
        writeOrder_.resize(row + 1, 0);
    writeOrder_[row] = ++writeCount_;
}

void TReport::SetCapacity(int capacity)
{
    if (capacity < 0)
        return;
    if (capacity < capacity_) {
        const bool wasActive = Active();
        Open();
        {
            utils::OnFailure closeAgain([&] {
                if (!wasActive)
                    Close();
            });
            const QList<int> order = RowsInIndexOrder();
            const int surplus = int(order.size()) - capacity;
            if (surplus > 0) {
                // Deleting a row moves the later ones up: go from the last row number.
                QList<int> doomed = order.first(surplus);
                std::sort(doomed.begin(), doomed.end(), std::greater<int>());
                for (int row : doomed) {
                    table_->deleteRow(row);
                    if (row < writeOrder_.size())
                        writeOrder_.remove(row);
                }
            }
        }
        if (!wasActive)
            Close();
    }
    capacity_ = capacity;
}

void TReport::SetRecordType(TRecordType type)
{
    if (!Active())
        recordType_ = type;
}

} // namespace scada
