// Reading many records of a report base at once. The ring is read in blocks of whole
// records, so that a month of rows costs a few dozen reads instead of one per record,
// and what was read is kept: the next read takes only the rows appended since.

#include "components/scada/TRBTable.h"

#include "platform/LittleEndian.h"
#include "utils/ScopeGuard.h"

#include "components/scada/DatabaseError.h"

#include <algorithm>
#include <map>

namespace scada {
namespace {

// Large enough to make the reads few, small enough to stay in the processor's cache.
constexpr int64_t kSeriesBlockBytes = 256 * 1024;
// Columns kept at most; the one used longest ago goes first.
constexpr size_t kCachedColumns = 32;

struct TRBColumn
{
    std::vector<double> values; // by slot
    std::vector<uint8_t> nulls; // by slot
    uint64_t lastUse = 0;
};

} // namespace

// What the table has read of its ring, by slot, valid for the header it was read with.
struct TRBSeriesCache
{
    TRBHeader header;
    std::vector<uint32_t> stamps; // by slot
    std::map<int, TRBColumn> columns;
    uint64_t uses = 0;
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

    const int64_t rs = header_.RecordSize;
    const int64_t count = header_.RecordCount;
    auto slotIndex = [&](int64_t recNo) { return size_t((slotOfRecNo(recNo) - dataStart_) / rs); };
    // As FindNext: the first record from the oldest whose time is not earlier.
    int64_t first = 1;
    if (from) {
        const uint32_t sought = RBTimeStamp(*from);
        while (first <= count && cache.stamps[slotIndex(first)] < sought)
            ++first;
    }
    const uint32_t end = to ? RBTimeStamp(*to) : 0;
    const int bias = TimeZoneBias();

    TRBSeries series;
    std::vector<const TRBColumn*> columns;
    for (int i : fields) {
        auto it = cache.columns.find(i);
        columns.push_back(it == cache.columns.end() ? nullptr : &it->second);
    }
    series.Values.resize(fields.size());
    for (int64_t recNo = first; recNo <= count; ++recNo) {
        const size_t slot = slotIndex(recNo);
        if (to && cache.stamps[slot] >= end)
            break;
        series.Times.push_back(RBStampToDateTime(cache.stamps[slot], bias));
        for (size_t k = 0; k < columns.size(); ++k)
            series.Values[k].push_back(
                columns[k] && !columns[k]->nulls[slot] ? columns[k]->values[slot] : nullValue);
    }
    return series;
}

// Brings the kept stamps and the requested columns up to the header just read.
void TRBTable::syncSeriesCache(const std::vector<int>& fields)
{
    const int64_t rs = header_.RecordSize;
    const int64_t slots = header_.MaxRecordCount;
    const int64_t used = header_.RecordCount;
    auto sameFile = [&](const TRBHeader& h) {
        return h.CreateTime == header_.CreateTime && h.FieldCount == header_.FieldCount &&
               h.RecordSize == header_.RecordSize && h.MaxRecordCount == header_.MaxRecordCount;
    };
    if (!seriesCache_ || !sameFile(seriesCache_->header))
        seriesCache_ = std::make_shared<TRBSeriesCache>();
    TRBSeriesCache& cache = *seriesCache_;
    const bool fresh = cache.stamps.empty();

    // Columns asked for and not kept yet: room is made, and they are read whole below.
    std::vector<int> missing;
    for (int i : fields)
        if (!cache.columns.count(i))
            missing.push_back(i);
    for (int i : fields)
        cache.columns[i].lastUse = ++cache.uses;
    while (cache.columns.size() > std::max(kCachedColumns, fields.size())) {
        auto oldest = cache.columns.begin();
        for (auto it = cache.columns.begin(); it != cache.columns.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        cache.columns.erase(oldest);
    }
    for (int i : missing) {
        cache.columns[i].values.assign(size_t(slots), 0.0);
        cache.columns[i].nulls.assign(size_t(slots), 1);
    }

    // The rows appended since the last read: the slots after the newest one kept, when
    // that slot still holds the record kept (else the ring went round: all is read).
    bool whole = fresh;
    int64_t appended = 0;
    const TRBHeader& before = cache.header;
    if (!fresh && before.encode() != header_.encode()) {
        const int64_t ring = slots * rs;
        appended =
            before.RecordCount == 0
                ? used
                : ((int64_t(header_.NewestOffset) - before.NewestOffset) % ring + ring) % ring / rs;
        bool sound = used >= int64_t(before.RecordCount) && appended <= used &&
                     (used == slots || appended == used - int64_t(before.RecordCount));
        if (sound && before.RecordCount > 0) {
            uint8_t bytes[4];
            seekTo(before.NewestOffset);
            readExact(bytes, 4);
            sound = platform::ReadLE<uint32_t>(bytes) ==
                    cache.stamps[size_t((before.NewestOffset - dataStart_) / rs)];
        }
        whole = !sound;
    }
    if (whole) {
        std::vector<int> all;
        for (const auto& [i, column] : cache.columns)
            all.push_back(i);
        cache.stamps.assign(size_t(slots), 0);
        // Records fill the slots from the first one, so the used slots are the first ones.
        readSlots(0, used, all, true);
    } else {
        if (!missing.empty())
            readSlots(0, used, missing, false);
        if (appended > 0) {
            std::vector<int> all;
            for (const auto& [i, column] : cache.columns)
                all.push_back(i);
            const int64_t newest = (int64_t(header_.NewestOffset) - dataStart_) / rs;
            readSlots((newest - appended + 1 + slots) % slots, appended, all, true);
        }
    }
    cache.header = header_;
}

// Reads `count` slots from firstSlot on (wrapping at the ring's end) in blocks and keeps
// the given columns' values, and the stamps when asked.
void TRBTable::readSlots(int64_t firstSlot, int64_t count, const std::vector<int>& fields,
                         bool stamps)
{
    TRBSeriesCache& cache = *seriesCache_;
    const int64_t rs = header_.RecordSize;
    const int64_t slots = header_.MaxRecordCount;
    const int64_t perBlock = std::max<int64_t>(1, kSeriesBlockBytes / rs);
    std::vector<TRBColumn*> columns;
    for (int i : fields)
        columns.push_back(&cache.columns[i]);
    std::vector<uint8_t> block;
    for (int64_t done = 0; done < count;) {
        const int64_t slot = (firstSlot + done) % slots;
        const int64_t n = std::min({perBlock, count - done, slots - slot});
        block.resize(size_t(n * rs));
        seekTo(dataStart_ + slot * rs);
        readExact(block.data(), int(n * rs));
        for (int64_t k = 0; k < n; ++k) {
            const uint8_t* record = block.data() + k * rs;
            const size_t s = size_t(slot + k);
            if (stamps)
                cache.stamps[s] = platform::ReadLE<uint32_t>(record);
            // The value getters read the record under examination.
            examined_ = record;
            utils::ScopeGuard clear([this] { examined_ = nullptr; });
            for (size_t f = 0; f < fields.size(); ++f) {
                const bool null = FieldIsNull(fields[f]);
                columns[f]->nulls[s] = null;
                columns[f]->values[s] = null ? 0.0 : GetFloatValue(fields[f]);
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
    const uint32_t sought = from ? RBTimeStamp(*from) : 0;
    const uint32_t end = to ? RBTimeStamp(*to) : 0;
    const int bias = TimeZoneBias();
    bool started = !from;
    std::vector<uint8_t> block;
    for (int64_t recNo = 1; recNo <= count;) {
        const int64_t slot = slotOfRecNo(recNo);
        const int64_t n = std::min({perBlock, count - recNo + 1, (dataEnd_ - slot) / rs});
        block.resize(size_t(n * rs));
        seekTo(slot);
        readExact(block.data(), int(n * rs));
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
