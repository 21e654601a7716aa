// Reading many records of a report base at once. A range by time is found by searching
// the time stamps (a few 4-byte reads), and only its rows are read, in blocks of whole
// records; a whole read takes the ring in such blocks. What was read is kept by slot:
// the next read takes only what it has not seen, and rows another writer appended since
// are read again from the file.

#include "components/scada/TRBTable.h"

#include "platform/LittleEndian.h"
#include "utils/ScopeGuard.h"

#include "components/scada/DatabaseError.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

namespace scada {
namespace {

// Large enough to make the reads few, small enough to stay in the processor's cache.
constexpr int64_t kSeriesBlockBytes = 256 * 1024;
// Columns kept at most; the one used longest ago goes first.
constexpr size_t kCachedColumns = 32;

// Values by slot, kept in chunks made when a slot of theirs is first written: a month
// read from a year's ring takes a few small chunks, not room for the whole ring. A slot
// never written reads as T{} (not known).
template <typename T> class TRBSlotArray
{
public:
    static constexpr size_t kChunk = 256;
    explicit TRBSlotArray(size_t slots = 0) : chunks_((slots + kChunk - 1) / kChunk) {}
    T get(size_t slot) const
    {
        const auto& chunk = chunks_[slot / kChunk];
        return chunk ? (*chunk)[slot % kChunk] : T{};
    }
    T& at(size_t slot)
    {
        auto& chunk = chunks_[slot / kChunk];
        if (!chunk)
            chunk = std::make_unique<std::array<T, kChunk>>();
        return (*chunk)[slot % kChunk];
    }
    void reset(size_t slot)
    {
        if (auto& chunk = chunks_[slot / kChunk])
            (*chunk)[slot % kChunk] = T{};
    }
    void clear()
    {
        for (auto& chunk : chunks_)
            chunk.reset();
    }

private:
    std::vector<std::unique_ptr<std::array<T, kChunk>>> chunks_;
};

struct TRBStampCell
{
    uint32_t stamp = 0;
    bool known = false; // read from the slot's record
};

struct TRBValueCell
{
    double value = 0.0;
    bool null = true;
    bool known = false; // read from the slot's record
};

struct TRBColumn
{
    TRBSlotArray<TRBValueCell> cells;
    uint64_t lastUse = 0;
};

} // namespace

// What the table has read of its ring, by slot, valid for the header it was read with.
struct TRBSeriesCache
{
    TRBHeader header;
    TRBSlotArray<TRBStampCell> stamps;
    std::map<int, TRBColumn> columns;
    uint64_t uses = 0;

    // Forgets what the given slots held (they were written since).
    void forget(int64_t firstSlot, int64_t count)
    {
        const int64_t slots = header.MaxRecordCount;
        for (int64_t k = 0; k < count; ++k) {
            const size_t s = size_t((firstSlot + k) % slots);
            stamps.reset(s);
            for (auto& [i, column] : columns)
                column.cells.reset(s);
        }
    }
    void forgetAll()
    {
        stamps.clear();
        for (auto& [i, column] : columns)
            column.cells.clear();
    }
};

TRBSeries TRBTable::ReadSeries(const std::vector<int>& fields, double nullValue)
{
    return readSeries(nullptr, nullptr, fields, nullValue);
}

TRBSeries TRBTable::ReadSeries(double from, double to, const std::vector<int>& fields,
                               double nullValue)
{
    return readSeries(&from, &to, fields, nullValue);
}

TRBSeries TRBTable::readSeries(const double* from, const double* to, const std::vector<int>& fields,
                               double nullValue)
{
    CheckActive();
    // An append in progress holds the new record's count in the header in memory.
    if (State() != dsBrowse)
        throw EDatabaseError(QStringLiteral("Чтение записей возможно только в состоянии dsBrowse"));
    recordCountSync();
    if (Filtered && FilterProc)
        return readFiltered(from, to, fields, nullValue);

    std::vector<int> known;
    for (int i : fields)
        if (i >= 0 && i < int(header_.FieldCount))
            known.push_back(i);
    syncSeriesCache(known);
    TRBSeriesCache& cache = *seriesCache_;

    const int64_t count = header_.RecordCount;
    const int bias = RecentTimeZoneBias();
    // The records [first, end) by number from the oldest, as walking the cursor finds them.
    int64_t first = 1;
    int64_t end = count + 1;
    if (from) {
        const uint32_t since = RBTimeStamp(*from, bias);
        const uint32_t until = RBTimeStamp(*to, bias);
        if (!searchRange(since, until, known, first, end)) {
            // The stamps go back somewhere: only the walk from the oldest answers as the
            // cursor does.
            loadRecords(1, count + 1, known);
            walkRange(since, until, first, end);
        }
    } else {
        loadRecords(1, count + 1, known);
    }

    TRBSeries series;
    std::vector<const TRBColumn*> columns;
    for (int i : fields) {
        auto it = cache.columns.find(i);
        columns.push_back(it == cache.columns.end() ? nullptr : &it->second);
    }
    series.Times.reserve(size_t(std::max<int64_t>(end - first, 0)));
    series.Values.resize(fields.size());
    for (auto& values : series.Values)
        values.reserve(series.Times.capacity());
    for (int64_t recNo = first; recNo < end; ++recNo) {
        const size_t slot = slotIndex(recNo);
        series.Times.push_back(RBStampToDateTime(cache.stamps.get(slot).stamp, bias));
        for (size_t k = 0; k < columns.size(); ++k) {
            const TRBValueCell cell = columns[k] ? columns[k]->cells.get(slot) : TRBValueCell();
            series.Values[k].push_back(cell.null ? nullValue : cell.value);
        }
    }
    return series;
}

size_t TRBTable::slotIndex(int64_t recNo) const
{
    return size_t((slotOfRecNo(recNo) - dataStart_) / header_.RecordSize);
}

// The stamp of record recNo, read alone unless it is kept.
uint32_t TRBTable::stampOf(int64_t recNo)
{
    const size_t slot = slotIndex(recNo);
    TRBStampCell& cell = seriesCache_->stamps.at(slot);
    if (!cell.known) {
        uint8_t bytes[4];
        readExactAt(dataStart_ + int64_t(slot) * header_.RecordSize, bytes, 4);
        cell = {platform::ReadLE<uint32_t>(bytes), true};
    }
    return cell.stamp;
}

// The first record in (lo, hi] whose stamp is not earlier than `sought`, given that the
// stamp of lo is earlier and that of hi is not, in stamps that never go back. The probe
// goes where the stamps say the time lies (hourly rows land in one or two probes), and
// halves the interval whenever that did not. Each probed record and its stamp is noted.
int64_t TRBTable::searchStamps(uint32_t sought, int64_t lo, int64_t hi,
                               std::vector<std::pair<int64_t, uint32_t>>& probes)
{
    uint32_t loStamp = stampOf(lo);
    uint32_t hiStamp = stampOf(hi);
    bool bisect = false;
    while (hi - lo > 1) {
        int64_t mid = lo + (hi - lo) / 2;
        if (!bisect && hiStamp > loStamp && sought > loStamp) {
            const double share = double(sought - loStamp) / double(hiStamp - loStamp);
            mid = std::clamp<int64_t>(lo + int64_t(share * double(hi - lo)), lo + 1, hi - 1);
        }
        const int64_t before = hi - lo;
        const uint32_t stamp = stampOf(mid);
        probes.emplace_back(mid, stamp);
        if (stamp < sought) {
            lo = mid;
            loStamp = stamp;
        } else {
            hi = mid;
            hiStamp = stamp;
        }
        // Interpolation and halving take turns while a probe leaves most of the interval.
        bisect = !bisect && (hi - lo) * 2 > before;
    }
    return hi;
}

// The range [from, to) by searching the stamps, with the rows read; false when the
// stamps met on the way go back, where only a walk over all of them answers as the
// cursor does. As FindNext: no record when `from` is later than the newest record,
// else from the first record, from the oldest on, not earlier than `from`; up to the
// first from there not earlier than `to`. The oldest record of a full ring may be newer
// than the rest (a post cut between its record and the header): it is taken as the
// walk takes it, and left out of the order the search relies on.
bool TRBTable::searchRange(uint32_t from, uint32_t to, const std::vector<int>& fields,
                           int64_t& first, int64_t& end)
{
    const int64_t count = header_.RecordCount;
    first = end = 1;
    if (count == 0 || from > stampOf(count))
        return true;
    std::vector<std::pair<int64_t, uint32_t>> probes;
    if (stampOf(1) < from)
        first = searchStamps(from, 1, count, probes);
    if (stampOf(first) >= to) {
        end = first;
        return true;
    }
    end = stampOf(count) < to ? count + 1 : searchStamps(to, first, count, probes);
    probes.emplace_back(count, stampOf(count));
    if (first > 1)
        probes.emplace_back(first, stampOf(first));
    std::sort(probes.begin(), probes.end());
    for (size_t k = 1; k < probes.size(); ++k)
        if (probes[k].second < probes[k - 1].second)
            return false;

    loadRecords(first, end, fields);
    const TRBSeriesCache& cache = *seriesCache_;
    for (int64_t recNo = first; recNo < end; ++recNo) {
        const uint32_t stamp = cache.stamps.get(slotIndex(recNo)).stamp;
        if (stamp >= to || (recNo > std::max<int64_t>(first, 2) &&
                            stamp < cache.stamps.get(slotIndex(recNo - 1)).stamp))
            return false;
    }
    return true;
}

// The walk itself over all stamps (loaded): FindNext, then on up to `to`.
void TRBTable::walkRange(uint32_t from, uint32_t to, int64_t& first, int64_t& end)
{
    const TRBSeriesCache& cache = *seriesCache_;
    const int64_t count = header_.RecordCount;
    auto stamp = [&](int64_t recNo) { return cache.stamps.get(slotIndex(recNo)).stamp; };
    first = count + 1;
    if (count > 0 && from <= stamp(count)) {
        first = 1;
        while (stamp(first) < from)
            ++first;
    }
    end = first;
    while (end <= count && stamp(end) < to)
        ++end;
}

// Brings the kept stamps and columns up to the header just read: the slots written since
// the last read are forgotten, and the requested columns get room.
void TRBTable::syncSeriesCache(const std::vector<int>& fields)
{
    const int64_t rs = header_.RecordSize;
    const int64_t slots = header_.MaxRecordCount;
    const int64_t used = header_.RecordCount;
    auto sameFile = [&](const TRBHeader& h) {
        return h.CreateTime == header_.CreateTime && h.FieldCount == header_.FieldCount &&
               h.RecordSize == header_.RecordSize && h.MaxRecordCount == header_.MaxRecordCount;
    };
    if (!seriesCache_ || !sameFile(seriesCache_->header)) {
        seriesCache_ = std::make_shared<TRBSeriesCache>();
        seriesCache_->header = header_;
        seriesCache_->stamps = TRBSlotArray<TRBStampCell>(size_t(slots));
    }
    TRBSeriesCache& cache = *seriesCache_;

    for (int i : fields) {
        auto [it, added] = cache.columns.try_emplace(i);
        if (added)
            it->second.cells = TRBSlotArray<TRBValueCell>(size_t(slots));
        it->second.lastUse = ++cache.uses;
    }
    while (cache.columns.size() > std::max(kCachedColumns, fields.size())) {
        auto oldest = cache.columns.begin();
        for (auto it = cache.columns.begin(); it != cache.columns.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        cache.columns.erase(oldest);
    }

    // The rows appended since the last read: the slots after the newest one kept, when
    // that slot still holds the record kept (else the ring went round, or the newest
    // was never read: all is forgotten).
    const TRBHeader& before = cache.header;
    if (before.encode() != header_.encode()) {
        const int64_t ring = slots * rs;
        const int64_t appended =
            before.RecordCount == 0
                ? used
                : ((int64_t(header_.NewestOffset) - before.NewestOffset) % ring + ring) % ring / rs;
        bool sound = used >= int64_t(before.RecordCount) && appended <= used &&
                     (used == slots || appended == used - int64_t(before.RecordCount));
        if (sound && before.RecordCount > 0) {
            const TRBStampCell newest =
                cache.stamps.get(size_t((before.NewestOffset - dataStart_) / rs));
            uint8_t bytes[4];
            readExactAt(before.NewestOffset, bytes, 4);
            sound = newest.known && platform::ReadLE<uint32_t>(bytes) == newest.stamp;
        }
        if (!sound)
            cache.forgetAll();
        else if (appended > 0) {
            const int64_t newest = (int64_t(header_.NewestOffset) - dataStart_) / rs;
            cache.forget((newest - appended + 1 + slots) % slots, appended);
        }
    }
    cache.header = header_;
}

// Reads what is not kept of records [first, end) (by number from the oldest): their
// stamps and the given columns, in blocks of whole records, a run of records not kept
// at a time.
void TRBTable::loadRecords(int64_t first, int64_t end, const std::vector<int>& fields)
{
    const TRBSeriesCache& cache = *seriesCache_;
    std::vector<const TRBColumn*> columns;
    for (int i : fields)
        columns.push_back(&cache.columns.at(i));
    auto kept = [&](int64_t recNo) {
        const size_t s = slotIndex(recNo);
        if (!cache.stamps.get(s).known)
            return false;
        for (const TRBColumn* column : columns)
            if (!column->cells.get(s).known)
                return false;
        return true;
    };
    for (int64_t recNo = first; recNo < end;) {
        if (kept(recNo)) {
            ++recNo;
            continue;
        }
        int64_t runEnd = recNo + 1;
        while (runEnd < end && !kept(runEnd))
            ++runEnd;
        readSlots(int64_t(slotIndex(recNo)), runEnd - recNo, fields);
        recNo = runEnd;
    }
}

// Reads `count` slots from firstSlot on (wrapping at the ring's end) in blocks and keeps
// their stamps and the given columns' values.
void TRBTable::readSlots(int64_t firstSlot, int64_t count, const std::vector<int>& fields)
{
    TRBSeriesCache& cache = *seriesCache_;
    const int64_t rs = header_.RecordSize;
    const int64_t slots = header_.MaxRecordCount;
    const int64_t perBlock = std::max<int64_t>(1, kSeriesBlockBytes / rs);
    std::vector<TRBColumn*> columns;
    for (int i : fields)
        columns.push_back(&cache.columns[i]);
    // One buffer for the thread's reads: a fresh one for each read costs more in mapping
    // and clearing its pages than the read itself.
    thread_local std::vector<uint8_t> block;
    for (int64_t done = 0; done < count;) {
        const int64_t slot = (firstSlot + done) % slots;
        const int64_t n = std::min({perBlock, count - done, slots - slot});
        if (block.size() < size_t(n * rs))
            block.resize(size_t(n * rs));
        readExactAt(dataStart_ + slot * rs, block.data(), int(n * rs));
        for (int64_t k = 0; k < n; ++k) {
            const uint8_t* record = block.data() + k * rs;
            const size_t s = size_t(slot + k);
            cache.stamps.at(s) = {platform::ReadLE<uint32_t>(record), true};
            // The value getters read the record under examination.
            examined_ = record;
            utils::ScopeGuard clear([this] { examined_ = nullptr; });
            for (size_t f = 0; f < fields.size(); ++f) {
                const bool null = FieldIsNull(fields[f]);
                columns[f]->cells.at(s) = {null ? 0.0 : GetFloatValue(fields[f]), null, true};
            }
        }
        done += n;
    }
}

// A filtered table: every record is offered to the filter; nothing is kept.
TRBSeries TRBTable::readFiltered(const double* from, const double* to,
                                 const std::vector<int>& fields, double nullValue)
{
    TRBSeries series;
    series.Values.resize(fields.size());
    const int64_t rs = header_.RecordSize;
    const int64_t count = header_.RecordCount;
    const int64_t perBlock = std::max<int64_t>(1, kSeriesBlockBytes / rs);
    const int bias = RecentTimeZoneBias();
    const uint32_t sought = from ? RBTimeStamp(*from, bias) : 0;
    const uint32_t end = to ? RBTimeStamp(*to, bias) : 0;
    bool started = !from;
    std::vector<uint8_t> block;
    for (int64_t recNo = 1; recNo <= count;) {
        const int64_t slot = slotOfRecNo(recNo);
        const int64_t n = std::min({perBlock, count - recNo + 1, (dataEnd_ - slot) / rs});
        block.resize(size_t(n * rs));
        readExactAt(slot, block.data(), int(n * rs));
        for (int64_t k = 0; k < n; ++k) {
            const uint8_t* record = block.data() + k * rs;
            const uint32_t stamp = platform::ReadLE<uint32_t>(record);
            examined_ = record;
            utils::ScopeGuard clear([this] { examined_ = nullptr; });
            bool ok = true;
            FilterProc(this, record, ok);
            if (!ok)
                continue;
            // As FindNext through the filter: the first accepted record not earlier.
            started = started || stamp >= sought;
            if (!started)
                continue;
            if (to && stamp >= end)
                return series;
            series.Times.push_back(RBStampToDateTime(stamp, bias));
            for (size_t f = 0; f < fields.size(); ++f) {
                const int i = fields[f];
                const bool present = i >= 0 && i < int(header_.FieldCount) && !FieldIsNull(i);
                series.Values[f].push_back(present ? GetFloatValue(i) : nullValue);
            }
        }
        recNo += n;
    }
    return series;
}

} // namespace scada
