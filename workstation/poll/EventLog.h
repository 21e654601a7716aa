#pragma once
// The workstation's events log: one report-base file "EventLog.rbf" in the data folder,
// a ring of the last Capacity events. Every part of the workstation that reports an event
// appends a row through EventLog::WriteEvent; the events-log viewer reads the same file
// through a table of its own.

#include "workstation/model/WorkstationSettings.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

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

// Events the file refuses wait in memory, at most this many (about a day of a busy
// plant's events); beyond it the oldest are dropped, and counted.
constexpr int kMaxHeldEvents = 5000;

// The event text for a base found damaged while the program runs and made anew as at
// start: the file's name and the copy its old bytes were kept in.
QString RebuiltBaseMessage(const QString& fileName);
// The event texts for a base whose name, while the program runs, was found naming
// another file (moved onto it) or none: the file is opened anew, or made anew.
QString ReplacedBaseMessage(const QString& fileName);
QString VanishedBaseMessage(const QString& fileName);
// The comment of such an event: what the name holds now.
QString ReplacedBaseComment(const QString& fileName);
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
    // A log never opened raises scada::EDatabaseError; an opened one never raises:
    // - a log file damaged, removed, or replaced (another file moved onto its name) while
    //   the program runs is made fit again as Open would, an event says which file and
    //   why, and the event follows;
    // - an event the file refuses (a full or failing disk, a log that cannot be made fit)
    //   is held in memory with those before it (at most kMaxHeldEvents, the oldest
    //   dropped and counted) and written in order at the next event or WriteHeldEvents,
    //   after an event that says since when and why events could not be written.
    //   WritesFailed says so once.
    void WriteEvent(char tag, const QString& message, double value = kNoEventValue,
                    const QString& comment = QString());
    // Writes the events held since a write failed, if any (the poll tries at every poll);
    // true when none is left waiting.
    bool WriteHeldEvents();
    int HeldEventCount() const { return int(held_.size()); }
    // The bound on held events, kMaxHeldEvents unless a test sets a smaller one.
    void SetHeldEventsLimit(int limit);

    // Told when events begin to wait in memory: the text names the file and the reason.
    // Once until every held event has been written.
    std::function<void(const QString& text)> WritesFailed;

    // The writer's table (never filtered); viewers open a table of their own.
    scada::TRBTable& Table();

private:
    struct Event
    {
        double When = 0; // the moment it happened: its DATE and TIME
        char Tag = EventTag::kSystem;
        QString Message;
        double Value = kNoEventValue;
        QString Comment;
    };

    // Makes the file at fileName usable as Open finds it and opens the table.
    EventLogOpening openFile(const QString& fileName);
    void closeTable();
    void post(const Event& event);
    void hold(Event event);
    // An event of the log's own about its file, written before the held ones.
    void holdFirst(const QString& message, const QString& comment);
    // The event that counts the held events dropped for room.
    Event lostEvents() const;
    enum class Repair
    {
        NotDamaged, // the file is a sound log: the failure was not its damage
        Repaired,
        Failed // still unusable: events wait until a repair succeeds
    };
    Repair repairDamage(const QString& why);
    // Another file was moved onto the log's name, or the name removed: the table goes to
    // what the name holds now.
    void followReplacement();
    // Opens the file under the log's name afresh as Open would, with an event saying what
    // was found when it was not the sound log expected.
    void reopen(bool replaced, const QString& why);
    void noteFailure(const QString& error, int systemErrorCode);
    // Inside a catch block: keeps the error that kept the file from being made fit.
    void keepFailure();

    // Why the file under the log's name is being made fit: kept while an attempt fails,
    // so the one that succeeds later says what happened, not that the table was closed.
    struct PendingRemake
    {
        bool Replaced = false; // another file moved onto the name, or the name removed
        QString Why;
    };

    int capacity_;
    std::unique_ptr<scada::TRBTable> table_;
    QString setAsideReason_;
    // The file was set aside, and the new log not yet made in its place.
    bool setAsideOnly_ = false;
    std::optional<PendingRemake> pendingRemake_;
    bool opened_ = false;
    std::deque<Event> held_;
    int heldLimit_ = kMaxHeldEvents;
    int dropped_ = 0;       // held events dropped for room since the last write
    bool failing_ = false;  // told, and not all written since
    QString repairFailure_; // why the last repair failed, in this write
    int repairFailureCode_ = 0;
};

} // namespace ws
