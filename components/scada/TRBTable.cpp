/*
 * A dataset over a ring file of fixed-size records, read and written through the RB file routines,
 * optionally via a file server. The file holds a header, field descriptors, then MaxRecordCount
 * slots between dataStart_ and dataEnd_. NewestOffset names the last written slot, and once the
 * ring is full the oldest record is the slot after it. The cursor is a slot offset plus a 1-based
 * record number, which each record buffer carries after the record; recNoOfOffset and slotOfRecNo
 * convert between the two. Most moves read the header again, so records appended by another writer
 * become visible. An append always takes the next slot, and InternalPost writes the record and
 * then the header, syncing each.
 */
#include "components/scada/TRBTable.h"

#include "utils/ScopeGuard.h"

#include "platform/LittleEndian.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/FileServer.h"
#include "components/scada/RBFieldValue.h"

#include <algorithm>
#include <cstring>

namespace scada {
namespace {

[[noreturn]] void Raise(const QString& text)
{
    // Every failure in this file reaches the caller as an EDatabaseError.
    throw EDatabaseError(text);
}

// The record buffer: the record, then its slot offset and its record number.
uint32_t BufferOffset(const TRecordBuffer& b, uint32_t recordSize)
{
    // With a RecordSize of 40, bytes 40 to 43 of the buffer hold the slot offset and bytes 44 to
    // 47 the record number.
    return platform::ReadLE<uint32_t>(b.data() + recordSize);
}

uint32_t BufferRecNo(const TRecordBuffer& b, uint32_t recordSize)
{
    return platform::ReadLE<uint32_t>(b.data() + recordSize + 4);
}

void SetBufferCursor(TRecordBuffer& b, uint32_t recordSize, int64_t offset, int64_t recNo)
{
    platform::WriteLE<uint32_t>(b.data() + recordSize, uint32_t(offset));
    platform::WriteLE<uint32_t>(b.data() + recordSize + 4, uint32_t(recNo));
}

TBookmark BookmarkOf(int64_t offset)
{
    // A bookmark is the slot offset as 4 little-endian bytes.
    TBookmark mark(4, '\0');
    platform::WriteLE<uint32_t>(reinterpret_cast<uint8_t*>(mark.data()), uint32_t(offset));
    return mark;
}

// Clears the record under examination when the filter callback returns or throws.
class ExaminedGuard
{
public:
    // While the guard lives, readRecord returns this record instead of the active buffer, so the
    // value getters read it.
    ExaminedGuard(const uint8_t*& slot, const uint8_t* record) : slot_(slot) { slot_ = record; }
    ~ExaminedGuard() { slot_ = nullptr; }

private:
    const uint8_t*& slot_;
};

} // namespace

TRBTable::TRBTable(QObject* owner) : TDataSet(owner), fieldDefs_(this) {}

TRBTable::~TRBTable()
{
    // The destructor swallows any error Close raises.
    try {
        Close();
    } catch (...) {
        // Destruction must not throw; the file routines have released the handle.
    }
}

void TRBTable::SetFileName(const QString& name)
{
    // The completed name is compared, so setting the same name again is allowed on an active
    // table.
    const QString completed = RBCompleteFileName(name);
    if (completed == fileName_)
        return;
    if (Active())
        Raise(QStringLiteral("Нельзя изменять имя файла у активной таблицы"));
    fileName_ = completed;
}

void TRBTable::SetFileServer(TFileServer* server)
{
    if (server == fileServer_)
        return;
    if (Active())
        Raise(QStringLiteral("Нельзя изменять установку файл-сервера у активной таблицы"));
    fileServer_ = server;
}

bool TRBTable::CreateTable(int maxRecordCount, int period)
{
    if (Active())
        Raise(QStringLiteral(
            "Создание или  реструктуризация таблицы\nвозможны только в неактивном состоянии"));
    // Creation uses the field list currently held in fieldDefs_.
    return CreateRBFile(fileName_, fieldDefs_, maxRecordCount, period, CreateProgress);
}

// ---- file access -------------------------------------------------------------------

void TRBTable::readExactAt(int64_t offset, void* buffer, int count)
{
    // A short read raises instead of returning a count; writeExactAt below does the same for
    // writes.
    if (RBFileReadAt(handle_, offset, buffer, count, fileServer_) != count)
        Raise(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
}

void TRBTable::writeExactAt(int64_t offset, const void* buffer, int count)
{
    if (RBFileWriteAt(handle_, offset, buffer, count, fileServer_) != count)
        Raise(QStringLiteral("Ошибка при записи в файл базы отчёта!"));
}

bool TRBTable::readSoundHeader(TRBHeader& header, QByteArray* descriptors)
{
    // Read at offsets: every append reads the header again, with no seeks.
    const int64_t size = RBFileSize(handle_, fileServer_);
    // A file shorter than the header is not a ring file.
    if (size < kRBHeaderSize)
        return false;
    uint8_t bytes[kRBHeaderSize];
    readExactAt(0, bytes, kRBHeaderSize);
    header = TRBHeader::decode(bytes);
    // The signature must match, and the data area must start within the file.
    if (header.Signature != kRBSignature || header.dataStart() > size)
        return false;
    if (descriptors) {
        // FieldCount descriptors of kRBFieldDefSize bytes each follow the header directly.
        descriptors->resize(qsizetype(header.FieldCount) * kRBFieldDefSize);
        readExactAt(kRBHeaderSize, descriptors->data(), int(descriptors->size()));
        return IsSoundRBFile(header, *descriptors, size);
    }
    // A re-read checks the header against the field list found sound at opening: the
    // same field count and record size, and a sound ring.
    return header.FieldCount == header_.FieldCount && header.RecordSize == header_.RecordSize &&
           IsSoundRBRing(header, size);
}

[[noreturn]] void TRBTable::raiseNotRBFile() const
{
    Raise(QStringLiteral("Файл \"") + fileName_ +
          QStringLiteral("\" не является файлом базы отчёта"));
}

void TRBTable::InternalOpen()
{
    fieldDefs_.Clear();
    if (fileName_.isEmpty())
        Raise(QStringLiteral("Не установлено имя файла базы отчёта"));
    handle_ = RBFileOpen(fileName_, kRBOpenReadWriteShared, fileServer_);
    // If any step below throws, the handle is closed and the header is reset, so a failed open
    // leaves nothing open.
    utils::OnFailure closeAgain([this] {
        RBFileClose(handle_, fileServer_);
        handle_ = -1;
        header_ = TRBHeader();
    });
    TRBHeader header;
    QByteArray descriptors;
    if (!readSoundHeader(header, &descriptors))
        raiseNotRBFile();
    // header_ takes the new header only once the whole file has been found sound.
    header_ = header;
    fieldDefs_.SetImage(descriptors);
    // Per-field layout kept at hand for the value accessors.
    fieldSlots_.clear();
    fieldOffsets_.clear();
    fieldSlots_.reserve(size_t(fieldDefs_.Count()));
    fieldOffsets_.reserve(size_t(fieldDefs_.Count()));
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        fieldOffsets_.push_back(fieldDefs_.GetFieldOffs(i));
        fieldSlots_.push_back(RBFieldSlot{nullptr, fieldDefs_.GetFieldType(i),
                                          fieldDefs_.GetFieldLength(i), &fieldDefs_, i});
    }

    dataStart_ = header_.dataStart();
    dataEnd_ = header_.dataEnd();
    computeOldest();
    // Record number 0 places the cursor before the first record, so the first gmNext starts at the
    // oldest slot.
    currentOffset_ = 0;
    currentRecNo_ = 0;
    // Scroll events stay off until the file holds a record.
    scrollEvents_ = header_.RecordCount > 0;
    stampsValid_ = false;
}

void TRBTable::InternalClose()
{
    if (handle_ >= 0)
        RBFileClose(handle_, fileServer_);
    handle_ = -1;
    header_ = TRBHeader();
    dataStart_ = dataEnd_ = oldestOffset_ = currentOffset_ = currentRecNo_ = 0;
    assigned_.clear();
    assignedCount_ = 0;
    scrollEvents_ = false;
    stampsValid_ = false;
    stamps_.clear();
    seriesCache_.reset();
}

void TRBTable::CreateFields()
{
    // Dataset field 0 is the record time, so file field i becomes dataset field i+1. The getters
    // undo this with FieldNo() - 1.
    AddField(QStringLiteral("RecordTime"), ftDateTime, 0);
    for (int i = 0; i < int(fieldSlots_.size()); ++i) {
        const QString name = fieldDefs_.GetFieldName(i);
        switch (fieldSlots_[size_t(i)].type) {
        case rfBoolean:
            AddField(name, ftBoolean, 0);
            break;
        case rfByte:
        case rfWord:
            AddField(name, ftWord, 0);
            break;
        case rfShortInt:
        case rfSmallInt:
            AddField(name, ftSmallint, 0);
            break;
        case rfInteger:
            AddField(name, ftInteger, 0);
            break;
        case rfDouble:
            AddField(name, ftFloat, 0);
            break;
        case rfString:
            AddField(name, ftString, fieldSlots_[size_t(i)].length);
            break;
        }
    }
}

void TRBTable::computeOldest()
{
    // Example with dataStart_ 100, dataEnd_ 150 and RecordSize 10. A full ring whose newest record
    // is at 120 has its oldest at 130. With the newest at 140, 150 is not below dataEnd_, so the
    // oldest wraps to 100.
    if (header_.RecordCount >= header_.MaxRecordCount &&
        int64_t(header_.NewestOffset) + header_.RecordSize < dataEnd_)
        oldestOffset_ = int64_t(header_.NewestOffset) + header_.RecordSize;
    else
        oldestOffset_ = dataStart_;
}

void TRBTable::recordCountSync()
{
    TRBHeader header;
    // The header read again must keep the field count and record size found at opening, or the
    // table raises.
    if (!readSoundHeader(header, nullptr))
        raiseNotRBFile();
    header_ = header;
    computeOldest();
    // Scroll events are switched on here but never switched off.
    if (header_.RecordCount > 0)
        scrollEvents_ = true;
}

// ---- cursor --------------------------------------------------------------------------

int64_t TRBTable::recNoOfOffset(int64_t offset) const
{
    // Distance from the oldest slot, wrapping around the ring. With the oldest at 130 in 100..150
    // and RecordSize 10, offset 110 gives -20 + 50 = 30, so record 4.
    int64_t distance = offset - oldestOffset_;
    if (offset < oldestOffset_)
        distance += dataEnd_ - dataStart_;
    return distance / header_.RecordSize + 1;
}

int64_t TRBTable::slotOfRecNo(int64_t recNo) const
{
    const int64_t ring = dataEnd_ - dataStart_;
    // This is the inverse of recNoOfOffset. Record 4 with the oldest at 130 gives 100 + (30 + 30)
    // % 50 = 110.
    return dataStart_ + ((oldestOffset_ - dataStart_) + (recNo - 1) * header_.RecordSize) % ring;
}

void TRBTable::readSlot(int64_t offset, TRecordBuffer& buffer, int64_t recNo)
{
    // The buffer is resized and zeroed before the record is read, and the cursor pair is stored
    // after the record.
    buffer.assign(size_t(RecordBufferSize()), 0);
    readExactAt(offset, buffer.data(), int(header_.RecordSize));
    SetBufferCursor(buffer, header_.RecordSize, offset, recNo);
}

bool TRBTable::acceptedByFilter(TRecordBuffer& buffer)
{
    // Without filtering every record passes. Otherwise the filter reads the record through
    // examined_ and may clear ok to skip it.
    if (!Filtered || !FilterProc)
        return true;
    ExaminedGuard guard(examined_, buffer.data());
    bool ok = true;
    FilterProc(this, buffer.data(), ok);
    return ok;
}

TGetResult TRBTable::GetRecord(TRecordBuffer& buffer, TGetMode mode)
{
    const uint32_t rs = header_.RecordSize;
    // The cursor comes from the record shown in the active buffer, not from the last record
    // fetched.
    if (HasActiveRecord()) {
        currentOffset_ = BufferOffset(ActiveBuffer(), rs);
        currentRecNo_ = BufferRecNo(ActiveBuffer(), rs);
    }
    switch (mode) {
    case gmCurrent:
        if (header_.RecordCount == 0 || currentRecNo_ < 1)
            return grError;
        // The record number is recomputed from the offset, because a header read again may have
        // moved the oldest slot.
        currentRecNo_ = recNoOfOffset(currentOffset_);
        readSlot(currentOffset_, buffer, currentRecNo_);
        return grOK;
    case gmNext:
        // Slots are stepped through in ring order, wrapping from dataEnd_ to dataStart_, and
        // records the filter rejects are skipped. Running past the newest record zeroes the buffer
        // and returns grEOF.
        while (currentRecNo_ < int64_t(header_.RecordCount)) {
            if (currentRecNo_ <= 0)
                currentOffset_ = oldestOffset_;
            else if ((currentOffset_ += rs) >= dataEnd_)
                currentOffset_ = dataStart_;
            ++currentRecNo_;
            readSlot(currentOffset_, buffer, currentRecNo_);
            if (acceptedByFilter(buffer))
                return grOK;
        }
        std::fill(buffer.begin(), buffer.end(), 0);
        return grEOF;
    case gmPrior:
        // A record number above the count, as Last leaves it, starts at the newest slot. Otherwise
        // the cursor steps back, wrapping to the last slot. With a count of 5, record number 6
        // becomes 5 at NewestOffset.
        while (currentRecNo_ > 1) {
            if (currentRecNo_ > int64_t(header_.RecordCount))
                currentOffset_ = header_.NewestOffset;
            else if ((currentOffset_ -= rs) < dataStart_)
                currentOffset_ = dataEnd_ - rs;
            currentRecNo_ = std::min<int64_t>(currentRecNo_, header_.RecordCount + 1) - 1;
            readSlot(currentOffset_, buffer, currentRecNo_);
            if (acceptedByFilter(buffer))
                return grOK;
        }
        std::fill(buffer.begin(), buffer.end(), 0);
        return grBOF;
    }
    return grError;
}

void TRBTable::InternalFirst()
{
    // Record number 0 means before the first record, so the next fetch returns the oldest.
    recordCountSync();
    currentRecNo_ = 0;
}

void TRBTable::InternalLast()
{
    // The count is tested only after the header is read again: records appended by
    // another writer must be reachable from Last as well.
    recordCountSync();
    currentRecNo_ = int64_t(header_.RecordCount) + 1;
}

void TRBTable::InternalGotoBookmark(const TBookmark& bookmark)
{
    if (bookmark.size() != 4)
        Raise(QStringLiteral("Неверная закладка записи базы отчёта"));
    const int64_t offset =
        platform::ReadLE<uint32_t>(reinterpret_cast<const uint8_t*>(bookmark.constData()));
    recordCountSync();
    // The offset must lie in the ring and on a slot boundary. It is checked after the header is
    // read again, so the bounds are current.
    if (offset < dataStart_ || offset >= dataEnd_ || (offset - dataStart_) % header_.RecordSize)
        Raise(QStringLiteral("Неверная закладка записи базы отчёта"));
    currentOffset_ = offset;
    currentRecNo_ = recNoOfOffset(offset);
}

TBookmark TRBTable::GetBookmarkData(const TRecordBuffer& buffer) const
{
    return BookmarkOf(BufferOffset(buffer, header_.RecordSize));
}

int TRBTable::GetRecordCount() const
{
    if (!Active())
        Raise(QStringLiteral("Количество записей неизвестно у неактивной базы отчёта"));
    return int(header_.RecordCount);
}

int TRBTable::GetRecNo() const
{
    // A buffer too short to carry the cursor, such as one with no record yet, gives record number
    // 0.
    if (ActiveBuffer().size() < size_t(header_.RecordSize) + 8)
        return 0;
    return int(BufferRecNo(ActiveBuffer(), header_.RecordSize));
}

void TRBTable::fireScroll(const TRBScrollEvent& event, TRBScrollAction action, double when)
{
    // Events are held back while FindNext runs (scrollSuspended_) and until the file has a record.
    if (scrollEvents_ && !scrollSuspended_ && event)
        event(this, action, when);
}

void TRBTable::DoBeforeScroll()
{
    fireScroll(BeforeScroll, saScroll, 0.0);
}

void TRBTable::DoAfterScroll()
{
    fireScroll(AfterScroll, saScroll, 0.0);
}

// ---- appending -------------------------------------------------------------------------

void TRBTable::appendStep()
{
    // The header is read again so that the new slot follows any records another writer appended.
    recordCountSync();
    if (header_.MaxRecordCount == 0)
        Raise(QStringLiteral("В файле базы отчёта \"") + fileName_ +
              QStringLiteral("\" нет места для записей"));
    // The header as found here is what a failed post restores, what slotAppendReplaces tests, and
    // the key noteOwnPost compares the stamp cache with.
    headerAtAppend_ = header_.encode();
    fireScroll(BeforeScroll, saAppend, 0.0);
    // The first slot when the ring is empty, otherwise the slot after the newest one, wrapping.
    // With the newest at 140 in 100..150, the new record goes to 100.
    if (header_.RecordCount == 0)
        currentOffset_ = dataStart_;
    else if (int64_t(header_.NewestOffset) + header_.RecordSize < dataEnd_)
        currentOffset_ = int64_t(header_.NewestOffset) + header_.RecordSize;
    else
        currentOffset_ = dataStart_;
    // Once the ring is full the count stays put and the new record replaces the oldest. The raised
    // count exists only in memory until the post.
    if (header_.RecordCount < header_.MaxRecordCount)
        ++header_.RecordCount;
    currentRecNo_ = header_.RecordCount;
    TRecordBuffer& buffer = ActiveBuffer();
    std::fill(buffer.begin(), buffer.end(), 0);
    SetBufferCursor(buffer, header_.RecordSize, currentOffset_, currentRecNo_);
    // assigned_ tracks which fields were set; the post uses the total to decide the completeness
    // flag.
    assigned_.assign(header_.FieldCount, 0);
    assignedCount_ = 0;
    fireScroll(AfterScroll, saAppend, 0.0);
}

void TRBTable::InternalEdit()
{
    // Edit never changes an existing record: like an insert, it starts an append.
    appendStep();
}

void TRBTable::InternalInitRecord(TRecordBuffer&)
{
    // A new record in a ring always goes into the next slot.
    appendStep();
}

void TRBTable::InternalPost()
{
    TRecordBuffer& buffer = ActiveBuffer();
    // Byte 4, right after the 4-byte time stamp, holds the completeness flag. It is set only when
    // assignedCount_ has reached FieldCount.
    const bool complete = assignedCount_ == int(header_.FieldCount);
    buffer[4] = uint8_t(complete ? (buffer[4] | kRBCompleteFlag) : (buffer[4] & ~kRBCompleteFlag));

    TRBHeader header = header_;
    header.NewestOffset = uint32_t(currentOffset_);
    const uint32_t stamp = RBTimeStampNow();
    // The same stamp goes into the record's first 4 bytes and the header's LastUpdate.
    platform::WriteLE<uint32_t>(buffer.data(), stamp);
    header.LastUpdate = stamp;

    // The record goes first: a reader never finds the header pointing at a slot that
    // still holds the record it replaces. Each is on disk before the next step, so a
    // power cut loses at most this record, and never leaves the header ahead of it.
    // Written at their offsets: a write and a sync each, nothing more.
    {
        // A failed post may have changed a slot the cached stamps know.
        utils::OnFailure forgetStamps([this] { stampsValid_ = false; });
        // With the ring full the record takes the oldest record's slot: a post that fails
        // puts that record back, or the ring would show the failed record as its oldest
        // and the oldest one would be lost. This runs once the header is back; a post
        // whose header stands keeps its record.
        const QByteArray replaced = slotAppendReplaces();
        utils::OnFailure restoreSlot([&] {
            if (replaced.isEmpty())
                return;
            writeExactAt(currentOffset_, replaced.constData(), int(replaced.size()));
            RBFileSync(handle_, fileServer_);
        });
        writeExactAt(currentOffset_, buffer.data(), int(header.RecordSize));
        RBFileSync(handle_, fileServer_);
        const QByteArray headerBytes = header.encode();
        try {
            writeExactAt(0, headerBytes.constData(), kRBHeaderSize);
            RBFileSync(handle_, fileServer_);
        } catch (...) {
            // If the file still reads the new header, the failure is swallowed and the post
            // completes below.
            if (!headerStandsAfterFailure(headerBytes))
                throw;
            // Nothing could put the old header back: the file counts the record, so the
            // post stands, or the record would be written a second time.
        }
    }

    // header_ and the stamp cache are updated only once the record and header stand in the file.
    header_ = header;
    computeOldest();
    assigned_.clear();
    assignedCount_ = 0;
    scrollEvents_ = true;
    noteOwnPost(stamp);
}

QByteArray TRBTable::slotAppendReplaces()
{
    // The test uses the header as the append found it; a full ring means the slot still holds the
    // oldest record, whose bytes are returned.
    const TRBHeader before =
        TRBHeader::decode(reinterpret_cast<const uint8_t*>(headerAtAppend_.constData()));
    // Short of full, the slot after the newest record is one no record counted holds.
    if (before.RecordCount < before.MaxRecordCount)
        return {};
    QByteArray bytes(int(header_.RecordSize), '\0');
    readExactAt(currentOffset_, bytes.data(), int(bytes.size()));
    return bytes;
}

bool TRBTable::headerStandsAfterFailure(const QByteArray& written)
{
    // A write or sync that failed may still have put the header in the file (a failed
    // fdatasync leaves the written bytes in the page cache, where every reader finds
    // them). The header the append found goes back, so that the file and this table
    // agree the record is not there and the caller may post it again.
    try {
        // Puts back the header the append found; a failure here is ignored because the read below
        // decides.
        writeExactAt(0, headerAtAppend_.constData(), kRBHeaderSize);
        RBFileSync(handle_, fileServer_);
    } catch (...) {
        // What the file reads now decides.
    }
    QByteArray now(kRBHeaderSize, '\0');
    try {
        readExactAt(0, now.data(), kRBHeaderSize);
    } catch (...) {
        return false;
    }
    // True only when the file reads exactly the new header. An unreadable header counts as false,
    // so the post is reported as failed.
    return now == written;
}

void TRBTable::InternalCancel()
{
    assigned_.clear();
    assignedCount_ = 0;
    // Drop the count the append step raised in memory.
    recordCountSync();
}

void TRBTable::InternalAddRecord()
{
    // Records in the ring are only appended; a record is neither added at a chosen place nor
    // deleted.
    Raise(QStringLiteral("Операция не применяется к файлам базы отчёта"));
}

void TRBTable::InternalDelete()
{
    Raise(QStringLiteral("Операция не применяется к файлам базы отчёта"));
}

// ---- header values ----------------------------------------------------------------------

double TRBTable::GetCreateTime() const
{
    if (!Active())
        Raise(QStringLiteral("Время создания неизвестно у неактивной базы отчёта"));
    return RBStampToDateTime(header_.CreateTime);
}

double TRBTable::GetLastUpdate() const
{
    if (!Active())
        Raise(QStringLiteral("Время последнего обновления неизвестно\nу неактивной базы отчёта"));
    return RBStampToDateTime(header_.LastUpdate);
}

int TRBTable::GetMaxRecordCount() const
{
    if (!Active())
        Raise(QStringLiteral(
            "Максимальное количество записей\n неизвестно у неактивной базы отчёта"));
    return int(header_.MaxRecordCount);
}

int TRBTable::GetPeriod() const
{
    if (!Active())
        Raise(QStringLiteral("Период записей неизвестен у неактивной базы отчёта"));
    return int(header_.Period);
}

void TRBTable::SetPeriod(int period)
{
    // The comparison comes before the activity check, so repeating the current period on an active
    // table does nothing. Stored periods are at least 1.
    if (uint32_t(period) == header_.Period)
        return;
    if (Active())
        Raise(QStringLiteral("Изменить период записи можно\nтолько  у  неактивной  таблицы"));
    header_.Period = uint32_t(std::max(period, 1));
}

// ---- find and sync -------------------------------------------------------------------

void TRBTable::RecordSync()
{
    CheckActive();
    recordCountSync();
    // Fetches the current record again, or moves to the first one when none is shown, and then
    // tells views to reset.
    if (header_.RecordCount > 0) {
        if (HasActiveRecord())
            FetchCurrent();
        else
            First();
    }
    Q_EMIT DataSetReset();
}

bool TRBTable::FileReplaced() const
{
    return Active() && handle_ >= 0 && RBFileReplaced(handle_, fileName_, fileServer_);
}

void TRBTable::ReadHeader()
{
    CheckActive();
    recordCountSync();
}

void TRBTable::VisitRecords(int64_t first, int64_t count,
                            const std::function<bool(int64_t, const uint8_t*)>& visit)
{
    CheckActive();
    const int64_t rs = header_.RecordSize;
    const int64_t slots = header_.MaxRecordCount;
    // The range [first, first+count) is clipped to the records that exist. A visitor returning
    // false stops the walk.
    const int64_t end =
        std::min<int64_t>(first + std::max<int64_t>(count, 0), int64_t(header_.RecordCount) + 1);
    first = std::max<int64_t>(first, 1);
    if (rs <= 0 || slots <= 0 || first >= end)
        return;
    constexpr int64_t kBlockBytes = 256 * 1024;
    // Records are read in blocks of up to 256 KiB, never across the ring's wrap. With 5 slots, the
    // oldest in slot 3 and 5 records, the first block is slots 3 and 4 and the second is slots 0
    // to 2.
    const int64_t perBlock = std::max<int64_t>(1, kBlockBytes / rs);
    std::vector<uint8_t> block;
    for (int64_t recNo = first; recNo < end;) {
        // A block ends where the ring turns back to its first slot.
        const int64_t slot = (slotOfRecNo(recNo) - dataStart_) / rs;
        const int64_t n = std::min({perBlock, end - recNo, slots - slot});
        block.resize(size_t(n * rs));
        readExactAt(dataStart_ + slot * rs, block.data(), int(n * rs));
        for (int64_t k = 0; k < n; ++k, ++recNo) {
            const uint8_t* record = block.data() + k * rs;
            // Each record is offered through examined_, so value getters called by the visitor
            // read it.
            ExaminedGuard guard(examined_, record);
            if (!visit(recNo, record))
                return;
        }
    }
}

bool TRBTable::FindNext(double dateTime)
{
    // Lands on the first record whose stamp is at least the sought time. When every stamp is
    // earlier, it returns false with the cursor on the last record.
    if (State() != dsBrowse)
        Raise(QStringLiteral("Поиск возможен только в состоянии dsBrowse"));
    const uint32_t sought = RBTimeStamp(dateTime);
    fireScroll(BeforeScroll, saFindNext, dateTime);
    bool found = false;
    {
        // Scroll events fire only once around the search, tagged saFindNext, and not for each move
        // inside it.
        scrollSuspended_ = true;
        utils::ScopeGuard resume([this] { scrollSuspended_ = false; });
        found = Filtered && FilterProc ? findByCursor(sought) : findByStamps(sought);
    }
    fireScroll(AfterScroll, saFindNext, dateTime);
    return found;
}

// Moves the cursor as browsing does, offering every record to the filter.
bool TRBTable::findByCursor(uint32_t sought)
{
    Last();
    // When the newest stamp is already earlier than the sought time, no record qualifies.
    if (IsEmpty() || sought > RecordStamp())
        return false;
    First();
    while (!Eof() && sought > RecordStamp())
        Next();
    return true;
}

// The same answer as the cursor walk, but reading only the 4-byte time stamps.
bool TRBTable::findByStamps(uint32_t sought)
{
    recordCountSync();
    if (header_.RecordCount == 0) {
        Last();
        return false;
    }
    loadStamps();
    const int64_t rs = header_.RecordSize;
    // stamps_ is indexed by slot, so the newest record's stamp sits at (NewestOffset - dataStart_)
    // / RecordSize.
    if (sought > stamps_[size_t((header_.NewestOffset - dataStart_) / rs)]) {
        Last();
        return false;
    }
    // Walks from the oldest record and stops at the first stamp not below the sought time.
    for (int64_t k = 1; k <= int64_t(header_.RecordCount); ++k) {
        const int64_t slot = slotOfRecNo(k);
        if (!(sought > stamps_[size_t((slot - dataStart_) / rs)])) {
            GotoBookmark(BookmarkOf(slot));
            return true;
        }
    }
    return true; // not reached: the newest record satisfies the test
}

uint32_t TRBTable::RecordStamp() const
{
    return platform::ReadLE<uint32_t>(readRecord());
}

void TRBTable::loadStamps()
{
    // The cache is keyed on the whole encoded header, so any change another writer makes (count,
    // newest slot, LastUpdate) forces a reload.
    if (stampsValid_ && stampsHeader_ == header_.encode())
        return;
    const int64_t used = header_.RecordCount;
    stamps_.assign(size_t(header_.MaxRecordCount), 0);
    // Records fill the slots from the first one, so the used slots are the first ones.
    for (int64_t s = 0; s < used; ++s) {
        uint8_t bytes[4];
        readExactAt(dataStart_ + s * header_.RecordSize, bytes, 4);
        stamps_[size_t(s)] = platform::ReadLE<uint32_t>(bytes);
    }
    stampsHeader_ = header_.encode();
    stampsValid_ = true;
}

void TRBTable::noteOwnPost(uint32_t stamp)
{
    // The cached stamps stay valid only when nobody else wrote since they were read.
    if (!stampsValid_ || stampsHeader_ != headerAtAppend_) {
        stampsValid_ = false;
        return;
    }
    stamps_[size_t((currentOffset_ - dataStart_) / header_.RecordSize)] = stamp;
    stampsHeader_ = header_.encode();
}

// ---- values ------------------------------------------------------------------------------

const uint8_t* TRBTable::readRecord() const
{
    return examined_ ? examined_ : ActiveBuffer().data();
}

bool TRBTable::checkFieldValid(int i, NeededState needed)
{
    // Setters require an edit state. Getters on an inactive table with no examined record return
    // false, so they yield defaults; the index is still checked and raises when out of range.
    if (needed == NeedEdit)
        checkEditing();
    if (needed == NeedBrowse && !examined_ && !Active())
        return false;
    checkFieldIndex(i);
    return true;
}

void TRBTable::checkEditing()
{
    if (State() != dsEdit && State() != dsInsert)
        Raise(QStringLiteral(
            "Для изменения значения поля таблица должнабыть  переведена  в  состояние  dsEdit"));
}

void TRBTable::raiseNoField(int i) const
{
    Raise(QStringLiteral("В таблице нет поля с индексом ") + QString::number(i));
}

RBFieldSlot TRBTable::fieldSlot(int i, const uint8_t* record) const
{
    const RBFieldSlot& f = fieldSlots_[size_t(i)];
    // Points into the given record at the field's offset, keeping the field's type and length.
    return RBFieldSlot{const_cast<uint8_t*>(record) + fieldOffsets_[size_t(i)], f.type, f.length,
                       f.defs, f.index};
}

bool TRBTable::GetBoolValue(int i)
{
    return checkFieldValid(i, NeedBrowse) && RBGetBool(fieldSlot(i, readRecord()));
}

int TRBTable::GetIntegerValue(int i)
{
    return checkFieldValid(i, NeedBrowse) ? RBGetInteger(fieldSlot(i, readRecord())) : 0;
}

double TRBTable::GetFloatValue(int i)
{
    return checkFieldValid(i, NeedBrowse) ? RBGetFloat(fieldSlot(i, readRecord())) : 0.0;
}

QString TRBTable::GetStringValue(int i)
{
    return checkFieldValid(i, NeedBrowse) ? RBGetString(fieldSlot(i, readRecord())) : QString();
}

void TRBTable::SetBoolValue(int i, bool value)
{
    checkFieldValid(i, NeedEdit);
    RBSetBool(fieldSlot(i, ActiveBuffer().data()), value);
    markAssigned(i);
    Q_EMIT RecordChanged();
}

void TRBTable::SetIntegerValue(int i, int value)
{
    checkFieldValid(i, NeedEdit);
    RBSetInteger(fieldSlot(i, ActiveBuffer().data()), value);
    markAssigned(i);
    Q_EMIT RecordChanged();
}

void TRBTable::SetFloatValue(int i, double value)
{
    checkFieldValid(i, NeedEdit);
    RBSetFloat(fieldSlot(i, ActiveBuffer().data()), value);
    markAssigned(i);
    Q_EMIT RecordChanged();
}

void TRBTable::SetFloatValues(const std::vector<int>& fields, const std::vector<double>& values)
{
    // A size mismatch raises before any value is stored.
    if (fields.size() != values.size())
        Raise(QStringLiteral("Число значений не совпадает с числом полей"));
    checkEditing();
    uint8_t* record = ActiveBuffer().data();
    size_t k = 0;
    // Announced once for the row, also when a value fails after others were stored.
    utils::ScopeGuard changed([this, &k] {
        if (k > 0)
            Q_EMIT RecordChanged();
    });
    for (; k < fields.size(); ++k) {
        const int i = fields[k];
        checkFieldIndex(i);
        // A double field takes the value's bits as they are; others convert as one by one.
        if (fieldSlots_[size_t(i)].type == rfDouble)
            platform::WriteLE<double>(record + fieldOffsets_[size_t(i)], values[k]);
        else
            RBSetFloat(fieldSlot(i, record), values[k]);
        markAssigned(i);
    }
}

void TRBTable::SetStringValue(int i, const QString& value)
{
    checkFieldValid(i, NeedEdit);
    RBSetString(fieldSlot(i, ActiveBuffer().data()), value);
    markAssigned(i);
    Q_EMIT RecordChanged();
}

bool TRBTable::FieldIsNull(int i)
{
    if (!Active() && !examined_)
        return true;
    if (i < 0 || i >= int(header_.FieldCount))
        return true;
    // In a complete record no field is null. In an incomplete one, a field counts as null when
    // GetBoolValue reads false for it.
    if (readRecord()[4] & kRBCompleteFlag)
        return false;
    return !GetBoolValue(i);
}

bool TRBTable::RecordComplete() const
{
    return (Active() || examined_) && (readRecord()[4] & kRBCompleteFlag);
}

double TRBTable::GetRecordTime()
{
    if (State() != dsBrowse && !examined_)
        Raise(QStringLiteral("Время записи можно получить только в состоянии dsBrowse"));
    return RBStampToDateTime(platform::ReadLE<uint32_t>(readRecord()));
}

// ---- dataset field access --------------------------------------------------------------

QVariant TRBTable::GetFieldData(const TField* field)
{
    if (!Active() || (!HasActiveRecord() && !examined_))
        return {};
    // Dataset field 0 is the record's stamp as a date-time; other fields map to file field
    // FieldNo() - 1.
    if (field->FieldNo() == 0)
        return RBStampToDateTime(platform::ReadLE<uint32_t>(readRecord()));
    const int i = field->FieldNo() - 1;
    switch (field->DataType()) {
    case ftString:
        return GetStringValue(i);
    case ftBoolean:
        return GetBoolValue(i);
    case ftFloat:
        return GetFloatValue(i);
    default:
        return GetIntegerValue(i);
    }
}

void TRBTable::SetFieldData(const TField* field, const QVariant& value)
{
    if (field->FieldNo() == 0)
        Raise(QStringLiteral("Дата и время записи устанавливаются автоматически"));
    // A null value is ignored, so the field stays unassigned for the completeness flag.
    if (value.isNull())
        return;
    const int i = field->FieldNo() - 1;
    switch (field->DataType()) {
    case ftString:
        SetStringValue(i, value.toString());
        break;
    case ftBoolean:
        SetBoolValue(i, value.toBool());
        break;
    case ftFloat:
        SetFloatValue(i, value.toDouble());
        break;
    default:
        SetIntegerValue(i, value.toInt());
        break;
    }
}

bool TRBTable::FieldHasData(const TField* field)
{
    if (!Active() || (!HasActiveRecord() && !examined_))
        return false;
    if (field->FieldNo() == 0)
        return true;
    return !FieldIsNull(field->FieldNo() - 1);
}

bool TRBTable::ReadRecordValues(const TBookmark& bookmark, std::vector<QVariant>& values)
{
    if (!Active() || bookmark.size() != 4)
        return false;
    const int64_t offset =
        platform::ReadLE<uint32_t>(reinterpret_cast<const uint8_t*>(bookmark.constData()));
    if (offset < dataStart_ || offset >= dataEnd_)
        return false;
    TRecordBuffer buffer;
    // The record is read into a local buffer and exposed through examined_, so the cursor and
    // active buffer do not move.
    readSlot(offset, buffer, recNoOfOffset(offset));
    ExaminedGuard guard(examined_, buffer.data());
    values.clear();
    for (int f = 0; f < FieldCount(); ++f)
        values.push_back(GetFieldData(Fields(f)));
    return true;
}

std::vector<TBookmark> TRBTable::BrowseBookmarks()
{
    std::vector<TBookmark> marks;
    if (!Active())
        return marks;
    recordCountSync();
    TRecordBuffer buffer;
    // Bookmarks come in ring order, oldest first. With a filter each record is read and offered to
    // it, and rejected ones are left out.
    for (int64_t k = 1; k <= int64_t(header_.RecordCount); ++k) {
        const int64_t slot = slotOfRecNo(k);
        if (Filtered && FilterProc) {
            readSlot(slot, buffer, k);
            if (!acceptedByFilter(buffer))
                continue;
        }
        marks.push_back(BookmarkOf(slot));
    }
    return marks;
}

} // namespace scada
