#pragma once
// A report base as a dataset: browses the ring of an .rbf file from its oldest record,
// appends records into the next slot (Edit, assign, Post) and finds records by time.
// The file stays open from Open to Close; single records are read and written in place
// through the report-base file routines and the table's file server (nullptr = local).

#include "components/scada/DataSet.h"
#include "components/scada/RBFieldDefs.h"
#include "components/scada/RBFieldValue.h"
#include "components/scada/RBFormat.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace scada {

class TFileServer;
class TRBTable;

// Record times and field values read at once: Values[k][n] is field k of record n.
struct TRBSeries
{
    std::vector<double> Times;
    std::vector<std::vector<double>> Values;
};

enum TRBScrollAction
{
    saScroll = 2,
    saFindNext = 4,
    saAppend = 5
};

// record points at RecordSize bytes of the record being offered.
using TRBFilterProc = std::function<void(TRBTable* sender, const uint8_t* record, bool& filterOk)>;
using TRBScrollEvent =
    std::function<void(TRBTable* sender, TRBScrollAction action, double findDateTime)>;

class TRBTable : public TDataSet
{
    Q_OBJECT
public:
    explicit TRBTable(QObject* owner = nullptr);
    ~TRBTable() override;

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name);
    TFileServer* FileServer() const { return fileServer_; }
    void SetFileServer(TFileServer* server);

    TRBFieldDefs& RBFieldDefs() { return fieldDefs_; }
    const TRBFieldDefs& RBFieldDefs() const { return fieldDefs_; }

    bool Filtered = false;
    TRBFilterProc FilterProc;
    TRBScrollEvent BeforeScroll, AfterScroll;

    // Creates the file anew from RBFieldDefs (inactive table only); false when the user
    // declined replacing an existing file. CreateProgress hears how far the writing is.
    bool CreateTable(int maxRecordCount, int period);
    TRBCreateProgress CreateProgress;
    // Rewrites the file with the current RBFieldDefs, keeping values by field name; the
    // previous file stays as "<name>.~rb" (numbered beside earlier copies, see
    // RBBackupName.h), unless the newest copy already holds exactly its bytes (a
    // restructure stopped before its rename made it). A file that opens and already has
    // exactly these fields is left as it is, and no copy is kept. A write the system
    // refuses raises EFileWriteError, the file left as it was. The table is left closed.
    void Restructure();
    // Moves to the first record, from the oldest, whose time is not earlier than
    // dateTime; false (cursor on the newest) when every record is earlier.
    bool FindNext(double dateTime);
    // Re-reads the header and re-positions on the active record.
    void RecordSync();
    // Whether the file name no longer reaches the file the table has open (another file
    // was moved onto the name, or the name removed): what the table writes then goes into
    // a file nobody will read. False for a closed table and a remote file.
    bool FileReplaced() const;
    // Re-reads the header only, so that records another writer appended are counted; the
    // cursor and the active record stay as they are. Raises EDatabaseError when the file
    // is no longer a sound report base of the table's field list.
    void ReadHeader();
    // Offers records first .. first + count - 1 (numbered from the oldest, by the header
    // last read; numbers outside 1 .. RecordCount are skipped) to visit, oldest first,
    // with the record's RecordSize bytes; they are read in large blocks. While visit runs
    // the value getters read that record. visit returns false to stop. The cursor does
    // not move and no filter is applied.
    void VisitRecords(int64_t first, int64_t count,
                      const std::function<bool(int64_t recNo, const uint8_t* record)>& visit);

    // The time and the values of the given fields (descriptor indexes) of every record,
    // oldest first, or of the records from the first whose time is not earlier than
    // `from` (as FindNext) up to the first whose time is not earlier than `to`. The header
    // is read again first, so rows another writer appended are included. A range is
    // found by searching the time stamps and only its rows are read, in large blocks;
    // when the stamps met go back (a clock set back), all stamps are read and walked as
    // the cursor walks them. The table keeps the stamps and the columns it has read:
    // later calls read only what they have not seen, and the rows appended since. A
    // filtered table offers each record to its filter and keeps nothing. The cursor does not move;
    // browsing state only. A null value, or a field index outside the table, reads as nullValue.
    TRBSeries ReadSeries(const std::vector<int>& fields, double nullValue);
    TRBSeries ReadSeries(double from, double to, const std::vector<int>& fields, double nullValue);

    bool FieldIsNull(int i);
    // Whether the record being read had every field assigned when it was posted.
    bool RecordComplete() const;

    // Header values (an active table only, except the two that answer 0 while closed).
    double GetCreateTime() const;
    double GetLastUpdate() const;
    int GetMaxRecordCount() const;
    int GetPeriod() const;
    void SetPeriod(int period);
    int GetFieldCount() const { return int(header_.FieldCount); }
    int GetRecordCount() const override;
    // The number of the active record, counted from the oldest.
    int GetRecNo() const override;
    int GetRecordSize() const override { return int(header_.RecordSize); }
    double GetRecordTime();

    // Values by descriptor index (0 = first descriptor).
    bool GetBoolValue(int i);
    int GetIntegerValue(int i);
    double GetFloatValue(int i);
    QString GetStringValue(int i);
    void SetBoolValue(int i, bool value);
    void SetIntegerValue(int i, int value);
    void SetFloatValue(int i, double value);
    void SetStringValue(int i, const QString& value);
    // Sets field fields[k] to values[k] for every k, as SetFloatValue would one by one
    // (the same stored bytes, the same errors, values before a failing one kept), with
    // one state check and one RecordChanged for the row. Fields left out stay unassigned
    // and read as null.
    void SetFloatValues(const std::vector<int>& fields, const std::vector<double>& values);

    // Ring geometry and cursor, for inspection.
    int64_t DataStart() const { return dataStart_; }
    int64_t DataEnd() const { return dataEnd_; }
    int64_t OldestOffset() const { return oldestOffset_; }
    int64_t CurrentOffset() const { return currentOffset_; }
    const TRBHeader& Header() const { return header_; }

    QVariant GetFieldData(const TField* field) override;
    void SetFieldData(const TField* field, const QVariant& value) override;
    bool FieldHasData(const TField* field) override;
    bool ReadRecordValues(const TBookmark& bookmark, std::vector<QVariant>& values) override;
    std::vector<TBookmark> BrowseBookmarks() override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void CreateFields() override;
    bool IsCursorOpen() const override { return true; }
    int RecordBufferSize() const override { return int(header_.RecordSize) + 8; }
    TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const TBookmark& bookmark) override;
    TBookmark GetBookmarkData(const TRecordBuffer& buffer) const override;
    void InternalEdit() override;
    void InternalInitRecord(TRecordBuffer& buffer) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalAddRecord() override;
    void InternalDelete() override;
    void DoBeforeScroll() override;
    void DoAfterScroll() override;

private:
    enum NeededState
    {
        NeedBrowse,
        NeedEdit
    };
    // The record the getters read: the one offered to the filter, else the active one.
    const uint8_t* readRecord() const;
    bool checkFieldValid(int i, NeededState needed);
    void checkEditing();
    // Inline, with the marking below: a report row sets a thousand values.
    void checkFieldIndex(int i) const
    {
        if (i < 0 || i >= int(header_.FieldCount))
            raiseNoField(i);
    }
    [[noreturn]] void raiseNoField(int i) const;
    void markAssigned(int i)
    {
        if (size_t(i) < assigned_.size() && !assigned_[size_t(i)]) {
            assigned_[size_t(i)] = 1;
            ++assignedCount_;
        }
    }
    RBFieldSlot fieldSlot(int i, const uint8_t* record) const;
    bool readSoundHeader(TRBHeader& header, QByteArray* descriptors);
    [[noreturn]] void raiseNotRBFile() const;
    void recordCountSync();
    void computeOldest();
    void appendStep();
    // The bytes of the record the append being posted overwrites (the oldest, in a full
    // ring); empty when its slot holds no record.
    QByteArray slotAppendReplaces();
    // After the new header's write or sync failed: puts the header the append found back
    // in its place; true when the file still holds `written` (the post then stands).
    bool headerStandsAfterFailure(const QByteArray& written);
    void readSlot(int64_t offset, TRecordBuffer& buffer, int64_t recNo);
    int64_t recNoOfOffset(int64_t offset) const;
    int64_t slotOfRecNo(int64_t recNo) const;
    uint32_t RecordStamp() const;
    TRBSeries readSeries(const double* from, const double* to, const std::vector<int>& fields,
                         double nullValue);
    TRBSeries readFiltered(const double* from, const double* to, const std::vector<int>& fields,
                           double nullValue);
    void syncSeriesCache(const std::vector<int>& fields);
    size_t slotIndex(int64_t recNo) const;
    uint32_t stampOf(int64_t recNo);
    int64_t searchStamps(uint32_t sought, int64_t lo, int64_t hi,
                         std::vector<std::pair<int64_t, uint32_t>>& probes);
    bool searchRange(uint32_t from, uint32_t to, const std::vector<int>& fields, int64_t& first,
                     int64_t& end);
    void walkRange(uint32_t from, uint32_t to, int64_t& first, int64_t& end);
    void loadRecords(int64_t first, int64_t end, const std::vector<int>& fields);
    void readSlots(int64_t firstSlot, int64_t count, const std::vector<int>& fields);
    bool findByCursor(uint32_t sought);
    bool findByStamps(uint32_t sought);
    void loadStamps();
    void noteOwnPost(uint32_t stamp);
    void fireScroll(const TRBScrollEvent& event, TRBScrollAction action, double when);
    bool acceptedByFilter(TRecordBuffer& buffer);
    void readExactAt(int64_t offset, void* buffer, int count);
    void writeExactAt(int64_t offset, const void* buffer, int count);

    QString fileName_;
    TFileServer* fileServer_ = nullptr;
    int handle_ = -1;
    TRBHeader header_;
    TRBFieldDefs fieldDefs_;
    int64_t dataStart_ = 0;
    int64_t dataEnd_ = 0;
    int64_t oldestOffset_ = 0;
    int64_t currentOffset_ = 0;
    int64_t currentRecNo_ = 0;
    std::vector<RBFieldSlot> fieldSlots_; // type, length and name by field
    std::vector<uint32_t> fieldOffsets_;
    std::vector<uint8_t> assigned_;
    int assignedCount_ = 0;
    bool scrollEvents_ = false;
    bool scrollSuspended_ = false; // during FindNext
    const uint8_t* examined_ = nullptr;
    // Time stamps by slot, valid while the header is the one they were read with.
    std::vector<uint32_t> stamps_;
    bool stampsValid_ = false;
    QByteArray stampsHeader_;
    QByteArray headerAtAppend_;
    // Stamps and columns kept by ReadSeries (TRBTableSeries.cpp); none while closed.
    std::shared_ptr<struct TRBSeriesCache> seriesCache_;
};

} // namespace scada
