#pragma once
// Reading the events log for its viewer: every row at once (a pass over the whole ring, for
// a worker thread on a table of its own), or only the rows appended since the last read.
// A mark records where a read left the ring, so that the next one can tell the new records
// from the old, and the rows the ring has overwritten since.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <atomic>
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

struct EventRow
{
    QString date, time;
    QChar tag;
    QString message;
    std::optional<double> value;
    QString comment;
    // The record's place in the order of appends, counted by the reader: a later record
    // has a greater serial. Rows whose serial is below a mark's OldestSerial are gone.
    int64_t serial = 0;
};

// Where a read left the log's ring.
struct EventLogMark
{
    // The file as it was: a log made anew or rebuilt since has other values.
    uint32_t createTime = 0;
    uint32_t capacity = 0;
    uint32_t recordSize = 0;
    int64_t dataStart = 0;
    // The ring's fill and its newest record, as read.
    int64_t recordCount = 0;
    int64_t newestOffset = 0;
    QByteArray newestRecord;
    // The serial the next appended record gets.
    int64_t nextSerial = 0;

    // The serial of the oldest record still in the ring.
    int64_t OldestSerial() const { return nextSerial - recordCount; }
};

struct EventRowsRead
{
    std::vector<EventRow> rows; // the rows the filter accepts, oldest first
    EventLogMark mark;
};

// Reads every record of an open table of the log (its header read again first), with
// serials from 0. Stops early, with what it has, once `cancel` is set.
EventRowsRead ReadAllEvents(scada::TRBTable& table, EventFilter filter,
                            const std::atomic<bool>* cancel = nullptr);

// What ReadNewEvents found.
struct EventRowsUpdate
{
    enum Kind
    {
        NoChange,
        Appended, // rows and mark below
        FullRead  // the records since the mark cannot be told apart: read everything anew
    };
    Kind kind = NoChange;
    std::vector<EventRow> rows; // the new rows the filter accepts, oldest first
    EventLogMark mark;          // where this read left the ring
};

// Reads the records appended since `mark` (the header read again first). More than
// `maxNew` of them, a ring that has turned past the mark's newest record, or a file made
// anew, give FullRead. Raises scada::EDatabaseError when the file cannot be read.
EventRowsUpdate ReadNewEvents(scada::TRBTable& table, const EventLogMark& mark, EventFilter filter,
                              int64_t maxNew);

} // namespace ws
