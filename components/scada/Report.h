#pragma once
// TReport: a dBASE table prepared as a bounded report table. Capacity is the most rows
// it keeps; lowering it below the rows held deletes the oldest ones, first in the
// table's order. That order is the report's own (IndexFieldNames, compared field by
// field, then file order): an index file (.mdx) beside the table is never read or
// written.
//
// A data bus writes its report rows into it (TDataBus::SetReport): rows are added until
// Capacity is reached, then the oldest row is reused for each new one. Rows whose order
// fields are equal (several rows stamped within one tenth of a second) keep the order in
// which they were written here, so the oldest row is the one written longest ago.

#include "components/scada/DataBus.h"
#include "platform/DbfTable.h"

#include <QObject>
#include <QString>
#include <optional>

namespace scada {

class TReport : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 100000;

    explicit TReport(QObject* owner = nullptr) : QObject(owner) {}

    // The table's file; its name is looked up ignoring case.
    QString TableName;
    // Fields that order the rows, separated by ';' (e.g. "DATE;TIME"); empty: file order.
    QString IndexFieldNames;
    // The report period the owner assigns, in ms; stored only.
    int Interval = 0;

    bool Active() const { return table_.has_value(); }
    // Opening reads the table (platform::DbfError when it cannot); closing forgets it.
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    int Capacity() const { return capacity_; }
    // A lower capacity deletes the oldest rows until at most that many remain (the table
    // is opened for it and left open or closed as it was); a higher one is only stored.
    // A negative capacity is refused.
    void SetCapacity(int capacity);
    TRecordType RecordType() const { return recordType_; }
    void SetRecordType(TRecordType type); // only while inactive

    // While active: the table, its live rows and their order (oldest first).
    platform::DbfTable& Table();
    int RecordCount() const { return table_ ? table_->rowCount() : 0; }
    QList<int> RowsInIndexOrder() const;
    // The row has just been written: among rows of equal order fields it is the newest.
    void RowWritten(int row);
    // The row `row` (the oldest) has just been emptied and given the order fields of a new
    // row. Rows of equal order fields must stand in the file in the order they were
    // written, so that a report opened afresh on the table orders them the same way: when
    // such rows stand after it, they move one place forward among themselves and the new
    // row takes the last of their places. Answers the row the new one now is.
    int PlaceNewestRow(int row);

private:
    // Field numbers of IndexFieldNames (the table open); raises for a missing field.
    QList<int> orderFields() const;
    int compareRows(const QList<int>& fields, int a, int b) const;
    QVariantList rowValues(int row) const;

    std::optional<platform::DbfTable> table_;
    // The order in which rows of the table were written (0: not since it was opened
    // first), by row number; it belongs to the table writeOrderTable_ names.
    QList<quint64> writeOrder_;
    quint64 writeCount_ = 0;
    QString writeOrderTable_;
    int capacity_ = kDefaultCapacity;
    TRecordType recordType_ = rtMultiParamsRecord;
};

} // namespace scada
