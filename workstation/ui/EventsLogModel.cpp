// Rows, colours and values of the events-log viewer.

#include "workstation/ui/EventsLogModel.h"

#include "components/scada/RBFieldValue.h"
#include "utils/ProgramLocale.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/poll/EventLog.h"

#include <QFont>

#include <algorithm>
#include <iterator>

namespace ws {

std::optional<uint32_t> EventMessageColor(QChar tag)
{
    switch (tag.unicode()) {
    case EventTag::kTemperatureAlarm:
        return 0x0000FF; // red
    case EventTag::kEquipmentAlarm:
        return 0x000080; // maroon
    case EventTag::kSystem:
        return 0x808000; // teal
    case EventTag::kInfo:
        return 0x800000; // navy
    case EventTag::kOperator:
        return 0xFF0000; // blue
    default:
        return std::nullopt;
    }
}

bool EventValueBlank(QChar tag, std::optional<double> value)
{
    // A row without a value is blank whatever its tag, so the value is never read from an empty
    // optional below.
    if (!value)
        return true;
    switch (tag.unicode()) {
    case 'A':
    case 'O':
    case 'S':
    case 'W':
        return true;
    case 'I':
        // Only a value of exactly zero is blank for 'I'; -0.0 compares equal to 0.0 and is blank
        // too.
        return *value == 0.0;
    default:
        return false;
    }
}

QString EventValueText(double value)
{
    QString text = scada::RBFloatText(value);
    // Every '.' in the float text becomes the program locale's decimal point, so "36.5" reads
    // "36,5" where that point is a comma.
    text.replace(QLatin1Char('.'), utils::ProgramLocale().decimalPoint());
    return text;
}

EventsLogModel::EventsLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventsLogModel::SetRows(std::vector<EventRow> rows)
{
    // Resetting the model around the swap makes every view drop its cached rows and selection; the
    // new rows are moved in, not copied.
    beginResetModel();
    rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endResetModel();
}

void EventsLogModel::Append(std::vector<EventRow> rows, int64_t oldestSerial)
{
    // Counts the overwritten rows at the front and stops at the first row that is not below
    // oldestSerial. Example: serials 10..14, oldestSerial 12 and 3 new rows give gone = 2, before
    // = 5, after = 6.
    size_t gone = 0;
    while (gone < rows_.size() && rows_[gone].serial < oldestSerial)
        ++gone;
    const int before = int(rows_.size());
    // That example signals one row inserted at index 5, drops two rows from the front, appends
    // three, then reports rows 0..4 as changed.
    const int after = before - int(gone) + int(rows.size());
    // The rows move up by the ones gone, and the count changes at the end only: a view
    // takes rows removed at the front of a long list at a cost that grows with its length.
    if (after > before)
        beginInsertRows({}, before, after - 1);
    else if (after < before)
        beginRemoveRows({}, after, before - 1);
    // The erase and insert sit between the begin and end calls, so a view sees the count change
    // only at the end.
    rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(gone));
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    if (after > before)
        endInsertRows();
    else if (after < before)
        endRemoveRows();
    // Only rows that moved up need repainting; the after > 0 guard keeps the range from ending at
    // row -1 when every row is gone.
    if (gone > 0 && after > 0)
        Q_EMIT dataChanged(index(0, 0), index(std::min(before, after) - 1, ColumnCount - 1));
}

int EventsLogModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: a valid parent has no child rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int EventsLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventsLogModel::data(const QModelIndex& index, int role) const
{
    // A stale index past the rows held after a reset or trim yields an empty value.
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const EventRow& r = rows_[size_t(index.row())];
    // The class letter is answered for every column, before any column check.
    if (role == kTagRole)
        return QString(r.tag);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case DateColumn:
            return r.date;
        case TimeColumn:
            return r.time;
        case MessageColumn:
            return r.message;
        case ValueColumn:
            return EventValueBlank(r.tag, r.value) ? QString() : EventValueText(*r.value);
        case CommentColumn:
            return r.comment;
        }
        return {};
    }
    // Tips, font and colour apply to the message column only; other cells keep the view's
    // defaults.
    if (index.column() != MessageColumn)
        return {};
    if (role == Qt::ToolTipRole)
        return r.message; // the whole text where the column cuts it
    if (role == Qt::FontRole) {
        // MessageCut measures the text with this bold font, so the tip test matches what is drawn.
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::ForegroundRole) {
        if (const auto color = EventMessageColor(r.tag))
            return utils::ColorFromNumber(*color);
    }
    return {};
}

QVariant EventsLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows get empty header text, so the indicator column shows no row numbers.
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn:
        return QStringLiteral("Дата");
    case TimeColumn:
        return QStringLiteral("Время");
    case MessageColumn:
        return QStringLiteral("Сообщение");
    case ValueColumn:
        return QStringLiteral("Значение");
    case CommentColumn:
        return QStringLiteral("Комментарий");
    }
    return {};
}

} // namespace ws
