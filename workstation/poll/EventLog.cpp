// The events log: creating, checking and opening "EventLog.rbf", and appending events.

#include "workstation/poll/EventLog.h"

#include "utils/ScopeGuard.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/RBBackupName.h"
#include "components/scada/RBFieldDefs.h"
#include "components/scada/RBLeftovers.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "platform/SystemErrorText.h"
#include "utils/DateFormat.h"
#include "utils/TimeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace ws {
namespace {

constexpr int kDateTextLength = 8;

// What a file found under the log's name is.
enum class FileKind
{
    Log,         // a report base with the log's field list and room for rows
    OtherFields, // a sound report base with another field list
    NotUsable    // not a report base, or one without a single slot
};

bool SameFields(const scada::TRBFieldDefs& a, const scada::TRBFieldDefs& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a.GetFieldName(i).compare(b.GetFieldName(i), Qt::CaseInsensitive) != 0 ||
            a.GetFieldType(i) != b.GetFieldType(i) || a.GetFieldLength(i) != b.GetFieldLength(i))
            return false;
    }
    return true;
}

// What the failure being handled says about the file.
QString CaughtReason(const QString& fileName)
{
    try {
        throw;
    } catch (const scada::EDatabaseError& e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Файл \"") + fileName +
               QStringLiteral("\" не является файлом базы отчёта");
    }
}

// `why`, when given, hears why a file is NotUsable.
FileKind ExamineFile(const QString& fileName, QString* why = nullptr)
{
    scada::TRBTable probe;
    probe.SetFileName(fileName);
    try {
        probe.Open();
    } catch (...) {
        // Any failure to examine the file (a database error, or memory a garbled header
        // asked for) makes it unusable, except a file that cannot even be read: that is
        // an error of its own, not a stray file.
        // A named pipe or a folder in its place is unusable, and is never opened.
        QFile file(fileName);
        if (platform::IsRegularFile(fileName) &&
            !platform::OpenRegularFile(file, QIODevice::ReadWrite))
            throw;
        if (why)
            *why = CaughtReason(fileName);
        return FileKind::NotUsable;
    }
    scada::TRBFieldDefs wanted;
    AddEventLogFields(wanted);
    const bool same = SameFields(probe.RBFieldDefs(), wanted);
    const int capacity = probe.GetMaxRecordCount();
    probe.Close();
    if (capacity <= 0) {
        if (why)
            *why = QStringLiteral("В файле базы отчёта \"") + fileName +
                   QStringLiteral("\" нет места для записей");
        return FileKind::NotUsable;
    }
    return same ? FileKind::Log : FileKind::OtherFields;
}

} // namespace

QString RebuiltBaseMessage(const QString& fileName)
{
    const QString copy = QFileInfo(scada::LatestBackupName(fileName)).fileName();
    return QStringLiteral("Файл \"") + QFileInfo(fileName).fileName() +
           QStringLiteral("\" повреждён и создан заново, копия \"") + copy + QStringLiteral("\"");
}

QString ReplacedBaseMessage(const QString& fileName)
{
    return QStringLiteral("Файл \"") + QFileInfo(fileName).fileName() +
           QStringLiteral("\" заменён, открыт заново");
}

QString VanishedBaseMessage(const QString& fileName)
{
    return QStringLiteral("Файл \"") + QFileInfo(fileName).fileName() +
           QStringLiteral("\" пропал и создан заново");
}

QString ReplacedBaseComment(const QString& fileName)
{
    return QFileInfo::exists(fileName) ? QStringLiteral("На его место перемещён другой файл")
                                       : QStringLiteral("Файл удалён");
}

QString ShortReason(const QString& why, const QString& fileName)
{
    return QString(why).replace(fileName, QFileInfo(fileName).fileName());
}

int ReadEventLogCapacity(const platform::IniFile& ini)
{
    const int capacity = ini.ReadInteger(QStringLiteral("EventsLog"), QStringLiteral("Capacity"),
                                         kDefaultEventLogCapacity);
    // A ring without slots could not hold a single event.
    return capacity > 0 ? std::min(capacity, kMaxEventLogCapacity) : kDefaultEventLogCapacity;
}

void AddEventLogFields(scada::TRBFieldDefs& defs)
{
    defs.AddField(EventField::kDate, scada::rfString, kDateTextLength);
    defs.AddField(EventField::kTime, scada::rfString, kDateTextLength);
    defs.AddField(EventField::kTag, scada::rfString, 1);
    defs.AddField(EventField::kMessage, scada::rfString, kEventTextLength);
    defs.AddField(EventField::kValue, scada::rfDouble);
    defs.AddField(EventField::kComment, scada::rfString, kEventTextLength);
}

void CreateEventsLog(const QString& fileName, int capacity)
{
    scada::TRBFieldDefs defs;
    AddEventLogFields(defs);
    // Replacing is decided by the caller; the file routine would otherwise ask.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw scada::EDatabaseError(QStringLiteral("Ошибка удаления файла \"") + fileName +
                                    QStringLiteral("\""));
    scada::CreateRBFile(fileName, defs, capacity > 0 ? capacity : kDefaultEventLogCapacity, 0);
}

bool IsEventLogFile(const QString& fileName)
{
    try {
        return QFileInfo::exists(fileName) && ExamineFile(fileName) == FileKind::Log;
    } catch (...) {
        return false;
    }
}

EventLog::EventLog(int capacity)
    : capacity_(capacity > 0 ? std::min(capacity, kMaxEventLogCapacity) : kDefaultEventLogCapacity),
      table_(std::make_unique<scada::TRBTable>())
{
    table_->setObjectName(QStringLiteral("EventsLogTable"));
}

EventLog::~EventLog() = default;

EventLogOpening EventLog::Open(const QString& dataFolder)
{
    Close();
    const QString fileName = QDir(dataFolder).filePath(kEventLogFileName);
    table_->SetFileName(fileName);
    // A rewrite of the log cut short by a kill leaves its temporary files behind.
    scada::RemoveRewriteLeftovers(fileName);
    setAsideOnly_ = false;
    pendingRemake_.reset();
    const EventLogOpening how = openFile(fileName);
    opened_ = true;
    return how;
}

EventLogOpening EventLog::openFile(const QString& fileName)
{
    EventLogOpening how = EventLogOpening::Opened;
    if (!QFileInfo::exists(fileName)) {
        CreateEventsLog(fileName, capacity_);
        // A file set aside by an opening that could not make the new log (a full disk).
        how = setAsideOnly_ ? EventLogOpening::Replaced : EventLogOpening::Created;
        if (!setAsideOnly_)
            setAsideReason_.clear();
    } else {
        setAsideReason_.clear();
        switch (ExamineFile(fileName, &setAsideReason_)) {
        case FileKind::Log:
            break;
        case FileKind::OtherFields:
            // Rows are kept by field name; the old file stays as "EventLog.~rb".
            AddEventLogFields(table_->RBFieldDefs());
            table_->Restructure();
            how = EventLogOpening::Rebuilt;
            break;
        case FileKind::NotUsable:
            scada::SetAsideRBFile(fileName);
            setAsideOnly_ = true;
            CreateEventsLog(fileName, capacity_);
            how = EventLogOpening::Replaced;
            break;
        }
    }
    setAsideOnly_ = false;
    table_->Open();
    if (!table_->IsEmpty())
        table_->Last();
    return how;
}

void EventLog::Close()
{
    // The end event among them, when the file takes them now.
    if (opened_)
        WriteHeldEvents();
    opened_ = false;
    closeTable();
}

void EventLog::closeTable()
{
    try {
        if (table_->Active())
            table_->Close();
    } catch (...) {
        // The handle is released even when closing reports an error.
    }
}

bool EventLog::IsOpen() const
{
    return opened_;
}

void EventLog::SetHeldEventsLimit(int limit)
{
    heldLimit_ = std::max(limit, 1);
}

QString EventLog::FileName() const
{
    return table_->FileName();
}

scada::TRBTable& EventLog::Table()
{
    return *table_;
}

void EventLog::WriteEvent(char tag, const QString& message, double value, const QString& comment)
{
    Event event{platform::Now(), tag, message, value, comment};
    if (FileName().isEmpty()) {
        post(event); // never opened: the table's own error
        return;
    }
    hold(std::move(event));
    WriteHeldEvents();
}

bool EventLog::WriteHeldEvents()
{
    if (held_.empty() && dropped_ == 0)
        return true;
    if (FileName().isEmpty())
        return false;
    repairFailure_.clear();
    repairFailureCode_ = 0;
    followReplacement();
    bool repaired = false;
    while (dropped_ > 0 || !held_.empty()) {
        // The count of dropped events goes first: they were the oldest.
        const bool lost = dropped_ > 0;
        try {
            post(lost ? lostEvents() : held_.front());
            if (lost)
                dropped_ = 0;
            else
                held_.pop_front();
            continue;
        } catch (const scada::EDatabaseError& e) {
            // A repair holds its own event first; a file that fails again after it is
            // a failing disk.
            if (!repaired && repairDamage(e.message()) == Repair::Repaired) {
                repaired = true;
                continue;
            }
            // What kept a repair from making the file fit says more than the post's error.
            noteFailure(repairFailure_.isEmpty() ? e.message() : repairFailure_,
                        repairFailure_.isEmpty() ? e.SystemErrorCode() : repairFailureCode_);
            return false;
        }
    }
    failing_ = false;
    return true;
}

void EventLog::hold(Event event)
{
    held_.push_back(std::move(event));
    while (int(held_.size()) > heldLimit_) {
        held_.pop_front();
        ++dropped_;
    }
}

EventLog::Event EventLog::lostEvents() const
{
    return Event{platform::Now(), EventTag::kSystem,
                 QStringLiteral("Потеряно событий, не записанных в файл \"") + kEventLogFileName +
                     QStringLiteral("\""),
                 double(dropped_),
                 QStringLiteral("В памяти хранятся не более %1 событий").arg(heldLimit_)};
}

void EventLog::holdFirst(const QString& message, const QString& comment)
{
    held_.push_front(Event{platform::Now(), EventTag::kSystem, message, kNoEventValue, comment});
}

void EventLog::noteFailure(const QString& error, int systemErrorCode)
{
    if (failing_)
        return;
    failing_ = true;
    const QString fileName = FileName();
    const QString reason = systemErrorCode != 0 ? platform::SystemErrorText(systemErrorCode)
                                                : ShortReason(error, fileName);
    // Written with the events it held, at its place among them.
    holdFirst(QStringLiteral("События не записываются в файл \"") + kEventLogFileName +
                  QStringLiteral("\""),
              reason);
    if (WritesFailed)
        WritesFailed(QStringLiteral("События не записываются в файл \"") +
                     QDir::toNativeSeparators(fileName) + QStringLiteral("\": ") + reason +
                     QStringLiteral(".\nОни хранятся в памяти программы и будут записаны, "
                                    "когда запись станет возможной."));
}

void EventLog::followReplacement()
{
    if (!table_->FileReplaced())
        return;
    try {
        reopen(true, ReplacedBaseComment(FileName()));
    } catch (...) {
        // Nothing fit could be opened (a full disk): the writes that follow fail, and their
        // events wait.
        keepFailure();
        closeTable();
    }
}

EventLog::Repair EventLog::repairDamage(const QString& why)
{
    const QString fileName = FileName();
    try {
        const bool present = QFileInfo::exists(fileName);
        if (present && table_->Active() && ExamineFile(fileName) == FileKind::Log)
            return Repair::NotDamaged;
        reopen(false, why);
        return Repair::Repaired;
    } catch (...) {
        // Not even a new file could be made (a full disk, no rights): the events wait.
        keepFailure();
        closeTable();
        return Repair::Failed;
    }
}

void EventLog::keepFailure()
{
    try {
        throw;
    } catch (const scada::EDatabaseError& e) {
        repairFailure_ = e.message();
        repairFailureCode_ = e.SystemErrorCode();
    } catch (...) {
        // No text of its own (memory a garbled header asked for): the post's error tells.
    }
}

void EventLog::reopen(bool replaced, const QString& why)
{
    const QString fileName = FileName();
    // A remake that failed before (a full disk) left the table closed, and the post that
    // found it closed brings us here: what made the first attempt is what happened.
    const PendingRemake cause = pendingRemake_.value_or(PendingRemake{replaced, why});
    replaced = cause.Replaced;
    pendingRemake_ = cause;
    closeTable();
    const EventLogOpening how = openFile(fileName);
    pendingRemake_.reset();
    QString message;
    switch (how) {
    case EventLogOpening::Opened:
        // A sound log moved onto the name; after a failure, the log as it was.
        if (replaced)
            message = ReplacedBaseMessage(fileName);
        break;
    case EventLogOpening::Created:
        message = VanishedBaseMessage(fileName);
        break;
    case EventLogOpening::Rebuilt:
    case EventLogOpening::Replaced:
        message = RebuiltBaseMessage(fileName);
        break;
    }
    if (!message.isEmpty())
        holdFirst(message, ShortReason(cause.Why, fileName));
}

void EventLog::post(const Event& event)
{
    scada::TRBTable& t = *table_;
    t.Edit();
    {
        // Leave the table browsing, so the next event starts a fresh row.
        utils::OnFailure cancel([&t] { t.Cancel(); });
        // One reading of the clock, so date and time never straddle midnight apart.
        t.SetStringValue(0, utils::FormatDateTime(QStringLiteral("dd.mm.yy"), event.When));
        t.SetStringValue(1, utils::FormatTimeText(QStringLiteral("hh:nn:ss"), event.When));
        t.SetStringValue(2, QString(QLatin1Char(event.Tag)));
        t.SetStringValue(3, event.Message.left(kEventTextLength));
        // A value that is not assigned reads back as null.
        if (std::trunc(event.Value) != kNoEventValue)
            t.SetFloatValue(4, event.Value);
        t.SetStringValue(5, event.Comment.left(kEventTextLength));
        t.Post();
    }
    t.Last();
}

} // namespace ws
