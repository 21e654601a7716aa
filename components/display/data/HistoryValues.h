#pragma once
// The values of one history, oldest first, in a ring of fixed capacity: adding to a full
// ring forgets the oldest value.
//
// Temperatures come in 1/256 degree, and a sensor's correction (a tenth of a degree, say)
// moves its readings off that grid by the same amount. So the ring holds 16-bit codes of
// whole 1/256 steps, each with an offset from a small table of the history's own (one byte
// per value, and only once a second offset is needed): value = code / 256 + offset, in
// double arithmetic, and a value is taken in only when that gives it back bit for bit. A
// value that no code and no offset give back (more than 255 offsets) widens the ring to
// doubles for good: nothing is ever rounded.
//
// The codes may live in a block shared with other histories that are sampled together
// (THistoryBlock, Attach): slot s of lane k at s * lanes + k, so that one moment's codes
// of all of them lie side by side and a bus writes them in one sweep. Each history still
// keeps its own head, count and offsets; it takes its codes back into a ring of its own
// when it widens, changes its capacity or is cleared, and when its mean has to walk its
// values (which a block would spread over the whole block).
//
// The ring also keeps the weighted mean of the changes between neighbouring values (see
// WeightedStepMean) as running sums while every value is a plain code (offset zero), so
// that reading it does not walk the ring.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace display {

// The codes of `lanes` histories of `rows` values each, interleaved by slot. Its memory
// is taken from the system as it is written, like the rings that fill.
class THistoryBlock
{
public:
    THistoryBlock(int rows, int lanes)
        : rows_(rows), lanes_(lanes), codes_(new int16_t[std::size_t(rows) * std::size_t(lanes)])
    {}
    int Rows() const { return rows_; }
    int Lanes() const { return lanes_; }
    int16_t* Lane(int lane) { return codes_.get() + lane; }

private:
    int rows_;
    int lanes_;
    std::unique_ptr<int16_t[]> codes_; // not initialised: written before read
};

class THistoryValues
{
public:
    explicit THistoryValues(int capacity);

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // True while the values are held as 16-bit codes.
    bool Compact() const { return !wide_; }
    // The bytes taken by the values (codes and their offsets' indices, or doubles).
    std::size_t StorageBytes() const
    {
        return (shared_ ? std::size_t(count_) : codes_.capacity()) * sizeof(int16_t) +
               offsetIndex_.capacity() + values_.capacity() * sizeof(double);
    }

    // Moves the (empty, compact) codes into lane `lane` of the block, whose rows must equal
    // the capacity; false (and nothing changes) otherwise.
    bool Attach(std::shared_ptr<THistoryBlock> block, int lane);
    bool Attached() const { return shared_ != nullptr; }

    // Value i, 0 the oldest; i must lie in 0 .. Count() - 1.
    double At(int i) const { return wide_ ? values_[slot(i)] : codedAt(slot(i)); }

    void Push(double value);
    // Asks the processor to fetch what the next Push reads (the offsets and the ring's
    // slots at the head), so that a caller pushing into many histories in turn can overlap
    // their memory accesses.
    void PrefetchPush() const
    {
        __builtin_prefetch(offsets_.data());
        if (wide_ || codes_.empty())
            return;
        const int16_t* codes = codes_.data();
        __builtin_prefetch(codes + head_, 1);
        __builtin_prefetch(codes + (head_ > 0 ? head_ - 1 : codes_.size() - 1), 1);
    }
    // Replaces the newest value; the ring must not be empty.
    void ReplaceNewest(double value);
    // Keeps the newest values that fit the new capacity (at least 1).
    void SetCapacity(int capacity);
    void Clear();

    // The weighted mean of the changes between neighbouring values that both are not the
    // graph's "no value" mark: the k-th such change, counted from the oldest, weighs k,
    // so the newest weighs most. 0 when there is no such change.
    double WeightedStepMean() const;
    // Works out WeightedStepMean of each of the histories whose values must be walked for
    // it (an offset or widened values), several walks at a time, and keeps each result
    // until the history's values change. Each walk takes its values and sums in the same
    // order as one alone, so every result has the same bits; the walks only overlap in
    // time. Null entries are skipped.
    static void PrimeStepMeans(const THistoryValues* const* histories, std::size_t count);

    // The 16-bit code of a value, or false when it has none.
    static bool Encode(double value, int16_t& code);
    static double Decode(int16_t code);

private:
    std::size_t slot(int i) const
    {
        const int s = head_ + i;
        return std::size_t(s >= capacity_ ? s - capacity_ : s);
    }
    // The code in storage slot s, in the block or in the own ring.
    int16_t& code(std::size_t s) { return shared_ ? shared_[s * stride_] : codes_[s]; }
    int16_t code(std::size_t s) const { return shared_ ? shared_[s * stride_] : codes_[s]; }
    double codedAt(std::size_t s) const
    {
        const int16_t code = this->code(s);
        if (code == kNoValueCode)
            return Decode(code);
        return Decode(code) + offsets_[offsetIndex_.empty() ? 0 : offsetIndex_[s]];
    }
    // The code and offset that give the value back exactly; false when there are none (the
    // offset table may grow by one).
    bool encode(double value, int16_t& code, uint8_t& offset);
    bool hasReadings() const;
    // Whether the step sums stand for the mean: every value a plain code.
    bool summed() const { return !wide_ && offsets_.size() == 1 && offsets_[0] == 0.0; }
    void widen();
    void straighten();
    // Takes the codes out of the block into a ring of its own.
    void detach() const;
    // Running sums over the codes' changes: a change is counted when both of its values
    // hold a reading.
    void addStep(int16_t from, int16_t to);
    void dropStep(int16_t from, int16_t to);
    void recountSteps();
    double stepMeanOverValues() const;
    // Whether WeightedStepMean has to walk the values and has no kept result.
    bool needsWalk() const { return !summed() && !meanKept_ && count_ > 0; }
    void forgetMean() { meanKept_ = false; }

    static constexpr int16_t kNoValueCode = 32767; // the graph's "no value" mark
    class Cursor;

    // Where the codes are kept is no part of the values: a walk over them takes them out
    // of the block first (see stepMeanOverValues), so these may change in const calls.
    mutable std::vector<int16_t> codes_; // while compact and not in a block
    mutable std::shared_ptr<THistoryBlock> block_;
    mutable int16_t* shared_ = nullptr; // slot 0 of the lane in block_, while attached
    mutable std::size_t stride_ = 1;    // the block's lanes
    std::vector<double> offsets_{0.0};  // the offsets the codes are taken with
    std::vector<uint8_t> offsetIndex_;  // each code's offset, once there is more than one
    std::vector<double> values_;        // once wide
    bool wide_ = false;
    int head_ = 0; // storage index of the oldest value
    int count_ = 0;
    int capacity_;
    int64_t steps_ = 0;       // changes counted
    int64_t stepSum_ = 0;     // their sum, in codes
    int64_t weightedSum_ = 0; // their sum weighted 1, 2, 3, ... oldest first, in codes
    // The walked mean, kept until the values change (every change calls forgetMean).
    mutable double keptMean_ = 0.0;
    mutable bool meanKept_ = false;
};

} // namespace display
