#pragma once
// What the events-log viewer shows: the filters by event class, the colour of a message by
// its class, which value cells stay blank, and a table model of the rows of a report-base
// table of the log. The model reads through a table of its own, never the writer's, so a
// filter set here cannot hide rows from anyone else.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace scada {
class TRBTable;
}

namespace ws {

// The four class filters of the viewer; None shows every row.
enum class EventFilter
{
    None,
    AllAlarms,         // 'T' and 'A'
    TemperatureAlarms, // 'T'
    EquipmentAlarms,   // 'A'
    OperatorActions    // 'O'
};

bool EventFilterAccepts(EventFilter filter, QChar tag);

// The message colour of a class as a 0x00BBGGRR number; none for an unknown tag.
std::optional<uint32_t> EventMessageColor(QChar tag);

// Whether the value cell of a row stays blank: always for 'A', 'O', 'S', 'W', for 'I'
// when the value is 0, and whenever the row has no value.
bool EventValueBlank(QChar tag, std::optional<double> value);

struct EventRow
{
    QString date, time;
    QChar tag;
    QString message;
    std::optional<double> value;
    QString valueText;
    QString comment;
};

// The rows the table browses (its filter applied), oldest first; the table is left on
// its last row.
std::vector<EventRow> ReadEventRows(scada::TRBTable& table);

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
    static constexpr int TagRole = Qt::UserRole + 1;

    explicit EventsLogModel(QObject* parent = nullptr);

    // Takes the rows read from a table.
    void SetRows(std::vector<EventRow> rows);
    const std::vector<EventRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<EventRow> rows_;
};

} // namespace ws
