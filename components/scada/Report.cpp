/*
 * Keeps a dBASE table as a bounded report. Rows are ordered by the IndexFieldNames fields and, on
 * ties, by a write stamp per row kept only in memory. RowWritten gives a row the next stamp, and
 * RowsInIndexOrder sorts every row by its fields and then its stamp. PlaceNewestRow moves a reused
 * row's values behind its ties so that file order follows write order, and SetCapacity deletes the
 * first rows of that order. The stamps belong to the table last opened: they survive closing and
 * reopening the same table name and are cleared when the name changes.
 */
#include "components/scada/Report.h"

#include "utils/ScopeGuard.h"

#include <QDate>
#include <algorithm>

namespace scada {

namespace {

// -1, 0, 1 for two values of one field; a blank value sorts first.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Example: (null, value) gives 0 - 1 = -1, so the blank sorts first, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Values that cannot be ordered, such as ones of unrelated types, count as equal, so write
    // order decides between them.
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

QList<int> TReport::orderFields() const
{
    QList<int> fields;
    for (const QString& name : IndexFieldNames.split(u';', Qt::SkipEmptyParts)) {
        const int field = table_->fieldIndex(name.trimmed());
        if (field < 0)
            throw platform::DbfError(table_->path(),
                                     QStringLiteral("no field %1 to order by").arg(name));
        fields.append(field);
    }
    return fields;
}

int TReport::compareRows(const QList<int>& fields, int a, int b) const
{
    for (int field : fields) {
        if (const int order = compareValues(table_->value(a, field), table_->value(b, field)))
            return order;
    }
    return 0;
}

QList<int> TReport::RowsInIndexOrder() const
{
    QList<int> rows;
    if (!table_)
        return rows;
    for (int row = 0; row < table_->rowCount(); ++row)
        rows.append(row);
    const QList<int> fields = orderFields();
    // A row never stamped reads 0 and sorts before stamped ties; value() also gives 0 for rows
    // past the end of the list.
    const auto written = [this](int row) { return writeOrder_.value(row, 0); };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        if (const int order = compareRows(fields, a, b))
            return order < 0;
        return written(a) < written(b);
    });
    return rows;
}

int TReport::PlaceNewestRow(int row)
{
    if (!table_ || row < 0)
        return row;
    const QList<int> fields = orderFields();
    if (fields.isEmpty())
        return row; // file order is the order: every row is a tie
    // The later rows of the same order, in their present order.
    QList<int> ties;
    // Equal rows before `row` stay where they are; only the later ones take part in the shift.
    for (int r = row + 1; r < table_->rowCount(); ++r) {
        if (compareRows(fields, r, row) == 0)
            ties.append(r);
    }
    if (ties.isEmpty())
        return row;
    const auto written = [this](int r) { return writeOrder_.value(r, 0); };
    std::stable_sort(ties.begin(), ties.end(),
                     [&](int a, int b) { return written(a) < written(b); });
    // Their values in write order and the new row's last, into the places in file order.
    QList<QVariantList> values;
    QList<quint64> order;
    for (int r : ties) {
        values.append(rowValues(r));
        order.append(written(r));
    }
    values.append(rowValues(row));
    order.append(written(row));
    // Example: row 2 is reused, with ties at rows 5 and 9 stamped 7 and 3. The places 2, 5 and 9
    // receive the values of rows 9, 5 and 2, so the new row ends at 9, which is answered.
    QList<int> places = ties;
    places.prepend(row);
    std::sort(places.begin(), places.end());
    // The stamp list may be shorter than the table; it grows with zero stamps so that the
    // assignments below stay in range.
    if (writeOrder_.size() <= places.back())
        writeOrder_.resize(places.back() + 1, 0);
    for (qsizetype i = 0; i < places.size(); ++i) {
        for (int field = 0; field < table_->fieldCount(); ++field)
            table_->setValue(places[i], field, values[i].value(field));
        writeOrder_[places[i]] = order[i];
    }
    return places.back();
}

QVariantList TReport::rowValues(int row) const
{
    QVariantList values;
    for (int field = 0; field < table_->fieldCount(); ++field)
        values.append(table_->value(row, field));
    return values;
}

void TReport::RowWritten(int row)
{
    if (row < 0)
        return;
    if (writeOrder_.size() <= row)
        writeOrder_.resize(row + 1, 0);
    // The pre-increment makes the first stamp 1, keeping 0 for rows not written since the table
    // was opened first.
    writeOrder_[row] = ++writeCount_;
}

void TReport::SetCapacity(int capacity)
{
    if (capacity < 0)
        return;
    if (capacity < capacity_) {
        const bool wasActive = Active();
        // If opening throws, the guard does not exist yet and nothing has changed. After it, a
        // failure closes the table again if it was closed before.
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
                    // The stamp at the same index is removed too, so stamps stay with their rows
                    // as deletions shift them up.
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
    // While the table is active, the call is ignored.
    if (!Active())
        recordType_ = type;
}

} // namespace scada
