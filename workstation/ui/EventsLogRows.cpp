// Reading the events log's rows for the viewer, whole or from a mark on.

#include "workstation/ui/EventsLogRows.h"

#include "components/scada/TRBTable.h"
#include "workstation/poll/EventLog.h"

namespace ws {
namespace {

// The log's fields by descriptor index (-1 for one the file lacks).
struct EventFields
{
    // Each field's descriptor index is looked up once per read, so the per-record getters below
    // take plain indexes.
    explicit EventFields(const scada::TRBTable& table)
    {
        const scada::TRBFieldDefs& defs = table.RBFieldDefs();
        date = defs.GetFieldNo(EventField::kDate);
        time = defs.GetFieldNo(EventField::kTime);
        tag = defs.GetFieldNo(EventField::kTag);
        message = defs.GetFieldNo(EventField::kMessage);
        value = defs.GetFieldNo(EventField::kValue);
        comment = defs.GetFieldNo(EventField::kComment);
    }

    int date, time, tag, message, value, comment;
};

// A negative index, a field the file lacks, reads as an empty string without calling the getter.
QString Text(scada::TRBTable& table, int field)
{
    return field >= 0 ? table.GetStringValue(field) : QString();
}

// Only the tag's first character counts; an empty or missing tag gives a null QChar.
QChar Tag(scada::TRBTable& table, const EventFields& f)
{
    const QString tag = Text(table, f.tag);
    return tag.isEmpty() ? QChar() : tag.front();
}

// The row of the record the table's getters are reading now.
EventRow Row(scada::TRBTable& table, const EventFields& f, QChar tag, int64_t serial)
{
    EventRow r;
    r.date = Text(table, f.date);
    r.time = Text(table, f.time);
    r.tag = tag;
    r.message = Text(table, f.message);
    // A missing or null value field leaves value empty rather than reading 0.
    if (f.value >= 0 && !table.FieldIsNull(f.value))
        r.value = table.GetFloatValue(f.value);
    r.comment = Text(table, f.comment);
    r.serial = serial;
    return r;
}

// None passes every row, untagged ones too; every other filter needs a non-null tag that
// EventFilterAccepts takes.
bool Accepted(EventFilter filter, QChar tag)
{
    return filter == EventFilter::None || (!tag.isNull() && EventFilterAccepts(filter, tag));
}

// Reads records first .. last of the table into rows, serials from firstSerial on; the
// newest record's bytes go into newest. False when cancelled.
bool ReadRange(scada::TRBTable& table, EventFilter filter, int64_t first, int64_t last,
               int64_t firstSerial, std::vector<EventRow>& rows, QByteArray& newest,
               const std::atomic<bool>* cancel)
{
    const EventFields fields(table);
    const int recordSize = table.GetRecordSize();
    bool cancelled = false;
    // Visits last - first + 1 records. A rejected record still uses up its serial: with first 8
    // and firstSerial 100, record 10 gets serial 102 whatever records 8 and 9 were. The visitor
    // returns false when cancelled, and newest is copied only if record last is reached.
    table.VisitRecords(first, last - first + 1, [&](int64_t recNo, const uint8_t* record) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            return false;
        }
        const QChar tag = Tag(table, fields);
        if (Accepted(filter, tag))
            rows.push_back(Row(table, fields, tag, firstSerial + (recNo - first)));
        if (recNo == last)
            newest = QByteArray(reinterpret_cast<const char*>(record), recordSize);
        return true;
    });
    return !cancelled;
}

// Fills everything but nextSerial and newestRecord, which the callers set. An empty ring's header
// offset is not kept: its newestOffset is 0.
EventLogMark MarkOf(const scada::TRBTable& table)
{
    const scada::TRBHeader& h = table.Header();
    EventLogMark mark;
    mark.createTime = h.CreateTime;
    mark.capacity = h.MaxRecordCount;
    mark.recordSize = h.RecordSize;
    mark.dataStart = table.DataStart();
    mark.recordCount = h.RecordCount;
    mark.newestOffset = h.RecordCount > 0 ? int64_t(h.NewestOffset) : 0;
    return mark;
}

// The record number of the slot at `offset` by the table's header.
int64_t RecordNumberAt(const scada::TRBTable& table, int64_t offset)
{
    // Distance forward from the oldest slot, wrapped once around the ring. With a 1000-byte ring,
    // 100-byte records, the oldest at 800 and offset 300: -500 + 1000 = 500, so record 6.
    const int64_t ring = table.DataEnd() - table.DataStart();
    int64_t distance = offset - table.OldestOffset();
    if (distance < 0)
        distance += ring;
    return distance / table.GetRecordSize() + 1;
}

} // namespace

bool EventFilterAccepts(EventFilter filter, QChar tag)
{
    switch (filter) {
    case EventFilter::None:
        return true;
    case EventFilter::AllAlarms:
        return tag == QLatin1Char(EventTag::kTemperatureAlarm) ||
               tag == QLatin1Char(EventTag::kEquipmentAlarm);
    case EventFilter::TemperatureAlarms:
        return tag == QLatin1Char(EventTag::kTemperatureAlarm);
    case EventFilter::EquipmentAlarms:
        return tag == QLatin1Char(EventTag::kEquipmentAlarm);
    case EventFilter::OperatorActions:
        return tag == QLatin1Char(EventTag::kOperator);
    }
    // Reached only by a value outside the enum.
    return false;
}

EventRowsRead ReadAllEvents(scada::TRBTable& table, EventFilter filter,
                            const std::atomic<bool>* cancel)
{
    EventRowsRead read;
    table.ReadHeader();
    read.mark = MarkOf(table);
    // Serials start at 0 for the oldest record, so the next append gets the record count and
    // OldestSerial() is 0.
    read.mark.nextSerial = read.mark.recordCount;
    ReadRange(table, filter, 1, read.mark.recordCount, 0, read.rows, read.mark.newestRecord,
              cancel);
    return read;
}

EventRowsUpdate ReadNewEvents(scada::TRBTable& table, const EventLogMark& mark, EventFilter filter,
                              int64_t maxNew)
{
    EventRowsUpdate update;
    table.ReadHeader();
    EventLogMark now = MarkOf(table);
    if (now.createTime != mark.createTime || now.capacity != mark.capacity ||
        now.recordSize != mark.recordSize || now.dataStart != mark.dataStart ||
        now.recordCount < mark.recordCount) {
        update.kind = EventRowsUpdate::FullRead;
        return update;
    }

    int64_t appended = now.recordCount; // from an empty ring every record is new
    if (mark.recordCount > 0) {
        // The mark's newest record must still be where it was: else the ring has turned
        // past it and the appends cannot be counted.
        QByteArray found;
        // The mark's newest slot is read again and compared byte for byte with the copy kept in
        // the mark.
        const int64_t recNo = RecordNumberAt(table, mark.newestOffset);
        table.VisitRecords(recNo, 1, [&](int64_t, const uint8_t* record) {
            found = QByteArray(reinterpret_cast<const char*>(record), table.GetRecordSize());
            return true;
        });
        if (found != mark.newestRecord) {
            update.kind = EventRowsUpdate::FullRead;
            return update;
        }
        const int64_t ring = int64_t(now.capacity) * now.recordSize;
        // Forward distance in bytes from the old newest slot to the new one, wrapped into [0,
        // ring), in records. Capacity 10, size 50 (ring 500), old 450, new 100: (-350 % 500 + 500)
        // % 500 = 150, so 3 records.
        appended = ((now.newestOffset - mark.newestOffset) % ring + ring) % ring / now.recordSize;
        // The count must grow by the appends until the ring is full: count 8 plus 3 appends in a
        // 10-slot ring must read 10.
        if (now.recordCount != std::min<int64_t>(now.capacity, mark.recordCount + appended)) {
            update.kind = EventRowsUpdate::FullRead;
            return update;
        }
    }
    if (appended == 0) {
        update.kind = EventRowsUpdate::NoChange;
        return update;
    }
    if (appended > maxNew) {
        update.kind = EventRowsUpdate::FullRead;
        return update;
    }
    now.nextSerial = mark.nextSerial + appended;
    // The appends are the last record numbers: count 10 with 3 appended reads records 8 to 10,
    // with serials from mark.nextSerial on.
    const int64_t first = now.recordCount - appended + 1;
    ReadRange(table, filter, first, now.recordCount, mark.nextSerial, update.rows, now.newestRecord,
              nullptr);
    update.kind = EventRowsUpdate::Appended;
    update.mark = now;
    return update;
}

} // namespace ws
