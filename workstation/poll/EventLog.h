#pragma once
// The workstation's events log: one report-base file "EventLog.rbf" in the data folder,
// a ring of the last Capacity events. Every part of the workstation that reports an event
// appends a row through EventLog::WriteEvent; the events-log viewer reads the same file
// through a table of its own.

#include "workstation/model/WorkstationSettings.h"

#include <QString>
#include <memory>

namespace platform {
class IniFile;
}

namespace scada {
class TRBFieldDefs;
class TRBTable;
} // namespace scada

namespace ws {

// Event classes, the one-letter TAG of a row.
namespace EventTag {
constexpr char kSystem = 'S';           // program start and end, start of a shift
constexpr char kInfo = 'I';             // a fault or alarm has ended, link restored
constexpr char kEquipmentAlarm = 'A';   // link loss, controller, suspension or sensor fault
constexpr char kTemperatureAlarm = 'T'; // temperature alarm
constexpr char kOperator = 'O';         // log-in, acknowledgement, settings changes
} // namespace EventTag

// The value of an event that has none: any value that truncates to -128 is stored null.
constexpr double kNoEventValue = -128.0;

inline const QString kEventLogFileName = QStringLiteral("EventLog.rbf");
constexpr int kDefaultEventLogCapacity = 500;
// A larger capacity is cut to this, as each slot is written when the log is made.
constexpr int kMaxEventLogCapacity = WorkstationSettings::kMaxEventsCapacity;
constexpr int kEventTextLength = 80; // MESSAGE and COMMENT

// Field names, in file order.
namespace EventField {
inline const QString kDate = QStringLiteral("DATE");
inline const QString kTime = QStringLiteral("TIME");
inline const QString kTag = QStringLiteral("TAG");
inline const QString kMessage = QStringLiteral("MESSAGE");
inline const QString kValue = QStringLiteral("VALUE");
inline const QString kComment = QStringLiteral("COMMENT");
} // namespace EventField

// [EventsLog] Capacity of the settings file; the default for a missing or non-positive value,
// kMaxEventLogCapacity for a larger one.
int ReadEventLogCapacity(const platform::IniFile& ini);

// The six fields of the log: DATE, TIME (rfString 8), TAG (rfString 1), MESSAGE
// (rfString 80), VALUE (rfDouble), COMMENT (rfString 80).
void AddEventLogFields(scada::TRBFieldDefs& defs);
// Creates an empty log of `capacity` slots and period 0, replacing any file of that name.
void CreateEventsLog(const QString& fileName, int capacity);
// Whether the file opens as a report base with exactly the log's field list.
bool IsEventLogFile(const QString& fileName);

// The event text for a base found damaged while the program runs and made anew as at
// start: the file's name and the copy its old bytes were kept in.
QString RebuiltBaseMessage(const QString& fileName);
// `why` with the file's full name shortened to its own, for an event's 80 characters.
QString ShortReason(const QString& why, const QString& fileName);

// How Open found the file.
enum class EventLogOpening
{
    Opened,  // an existing log, as it was
    Created, // no file: a new one was made
    Rebuilt, // a readable report base of another field list: restructured, rows kept
    Replaced // not a report base: set aside as "EventLog.~rb" (numbered beside earlier
             // copies) and made anew
};

class EventLog
{
public:
    // A capacity of 0 or less gives the default, one above kMaxEventLogCapacity that cap.
    explicit EventLog(int capacity = kDefaultEventLogCapacity);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Opens "<dataFolder>/EventLog.rbf", creating it with the capacity when it does not
    // exist and rebuilding it when it is not a log (see EventLogOpening). An existing
    // log keeps its own capacity. Raises scada::EDatabaseError when the file cannot be
    // made or opened, scada::EFileWriteError when the disk refuses it (a full disk).
    EventLogOpening Open(const QString& dataFolder);
    void Close();
    bool IsOpen() const;
    QString FileName() const;
    int Capacity() const { return capacity_; }
    // Why the last opening set the file aside (EventLogOpening::Replaced), the folder
    // left out; empty after any other opening.
    QString SetAsideReason() const { return ShortReason(setAsideReason_, FileName()); }

    // Appends one row stamped with the default clock's present moment: DATE "dd.mm.yy",
    // TIME "hh:nn:ss", the tag, the message, the value (null for kNoEventValue) and the
    // comment; texts are cut to 80 characters. The table is left on its newest row.
    // The log must have been opened; file errors surface as scada::EDatabaseError. A log
    // file damaged (or removed) while the program runs is not an error of the event: it is
    // made fit again as Open would, an event says which file and why, and the event
    // follows; while it cannot be made fit, events are dropped.
    void WriteEvent(char tag, const QString& message, double value = kNoEventValue,
                    const QString& comment = QString());

    // The writer's table (never filtered); viewers open a table of their own.
    scada::TRBTable& Table();

private:
    // Makes the file at fileName usable as Open finds it and opens the table.
    EventLogOpening openFile(const QString& fileName);
    void post(char tag, const QString& message, double value, const QString& comment);
    enum class Repair
    {
        NotDamaged, // the file is a sound log: the failure was not its damage
        Repaired,
        Failed // still unusable: events are dropped until a repair succeeds
    };
    Repair repairDamage(const QString& why);

    int capacity_;
    std::unique_ptr<scada::TRBTable> table_;
    QString setAsideReason_;
};

} // namespace ws
