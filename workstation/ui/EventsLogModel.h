#pragma once
// What the events-log viewer shows: the colour of a message by its class, which value cells
// stay blank and how values read, and a table model of the rows read from the log.

#include "workstation/ui/EventsLogRows.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace ws {

// The message colour of a class as a 0x00BBGGRR number; none for an unknown tag.
std::optional<uint32_t> EventMessageColor(QChar tag);

// Whether the value cell of a row stays blank: always for 'A', 'O', 'S', 'W', for 'I'
// when the value is 0, and whenever the row has no value.
bool EventValueBlank(QChar tag, std::optional<double> value);

// A value as the grid shows it: the general float text with the decimal comma ("36,5").
QString EventValueText(double value);

// Columns: Дата, Время, Сообщение, Значение, Комментарий (the class is not a column).
class EventsLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        DateColumn,
        TimeColumn,
        MessageColumn,
        ValueColumn,
        CommentColumn,
        ColumnCount
    };
    // The class letter of a row, for any column.
    static constexpr int kTagRole = Qt::UserRole + 1;

    explicit EventsLogModel(QObject* parent = nullptr);

    // Takes the rows of a whole read.
    void SetRows(std::vector<EventRow> rows);
    // Drops the rows the ring has overwritten (a serial below oldestSerial; they are the
    // oldest, at the front) and appends the new ones. To a view the rows that stay move up
    // as changed data, and rows come or go at the end only.
    void Append(std::vector<EventRow> rows, int64_t oldestSerial);
    const std::deque<EventRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::deque<EventRow> rows_;
};

} // namespace ws
