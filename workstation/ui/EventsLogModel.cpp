// Rows, filters and colours of the events-log viewer.

#include "workstation/ui/EventsLogModel.h"

#include "components/scada/TRBTable.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/poll/EventLog.h"

#include <QFont>

namespace ws {

bool EventFilterAccepts(EventFilter filter, QChar tag)
{
    switch (filter) {
    case EventFilter::None:
        return true;
    case EventFilter::AllAlarms:
        return tag == QLatin1Char(EventTag::TemperatureAlarm) ||
               tag == QLatin1Char(EventTag::EquipmentAlarm);
    case EventFilter::TemperatureAlarms:
        return tag == QLatin1Char(EventTag::TemperatureAlarm);
    case EventFilter::EquipmentAlarms:
        return tag == QLatin1Char(EventTag::EquipmentAlarm);
    case EventFilter::OperatorActions:
        return tag == QLatin1Char(EventTag::Operator);
    }
    return false;
}

std::optional<uint32_t> EventMessageColor(QChar tag)
{
    switch (tag.unicode()) {
    case EventTag::TemperatureAlarm:
        return 0x0000FF; // red
    case EventTag::EquipmentAlarm:
        return 0x000080; // maroon
    case EventTag::System:
        return 0x808000; // teal
    case EventTag::Info:
        return 0x800000; // navy
    case EventTag::Operator:
        return 0xFF0000; // blue
    default:
        return std::nullopt;
    }
}

bool EventValueBlank(QChar tag, std::optional<double> value)
{
    if (!value)
        return true;
    switch (tag.unicode()) {
    case 'A':
    case 'O':
    case 'S':
    case 'W':
        return true;
    case 'I':
        return *value == 0.0;
    default:
        return false;
    }
}

std::vector<EventRow> ReadEventRows(scada::TRBTable& table)
{
    std::vector<EventRow> rows;
    if (!table.Active())
        return rows;
    const auto field = [&table](const QString& name) { return table.FieldByName(name); };
    for (table.First(); !table.Eof(); table.Next()) {
        EventRow r;
        r.date = field(EventField::Date)->AsString();
        r.time = field(EventField::Time)->AsString();
        const QString tag = field(EventField::Tag)->AsString();
        r.tag = tag.isEmpty() ? QChar() : tag.front();
        r.message = field(EventField::Message)->AsString();
        if (!field(EventField::Value)->IsNull()) {
            r.value = field(EventField::Value)->AsFloat();
            r.valueText = field(EventField::Value)->AsString();
        }
        r.comment = field(EventField::Comment)->AsString();
        rows.push_back(std::move(r));
    }
    return rows;
}

EventsLogModel::EventsLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventsLogModel::SetRows(std::vector<EventRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int EventsLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int EventsLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventsLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const EventRow& r = rows_[size_t(index.row())];
    if (role == TagRole)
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
            return EventValueBlank(r.tag, r.value) ? QString() : r.valueText;
        case CommentColumn:
            return r.comment;
        }
        return {};
    }
    if (index.column() != MessageColumn)
        return {};
    if (role == Qt::ToolTipRole)
        return r.message; // the whole text where the column cuts it
    if (role == Qt::FontRole) {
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
