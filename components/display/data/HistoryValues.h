#pragma once
// The values of one history, oldest first, in a ring of fixed capacity: adding to a full
// ring forgets the oldest value.
//
// Temperatures come in 1/256 degree, so while every value is a whole number of 1/256
// within the range of a 16-bit word (or the graph's "no value" mark) the ring holds 16-bit
// codes, a quarter of a double. The first value that does not fit widens the ring to
// doubles for good: nothing is ever rounded.
//
// The ring also keeps the weighted mean of the changes between neighbouring values (see
// WeightedStepMean) as running sums, so that reading it does not walk the ring.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

class THistoryValues
{
public:
    explicit THistoryValues(int capacity);

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // True while the values are held as 16-bit codes.
    bool Compact() const { return !wide_; }

    // Value i, 0 the oldest; i must lie in 0 .. Count() - 1.
    double At(int i) const { return wide_ ? values_[slot(i)] : Decode(codes_[slot(i)]); }

    void Push(double value);
    // Replaces the newest value; the ring must not be empty.
    void ReplaceNewest(double value);
    // Keeps the newest values that fit the new capacity (at least 1).
    void SetCapacity(int capacity);
    void Clear();

    // The weighted mean of the changes between neighbouring values that both are not the
    // graph's "no value" mark: the k-th such change, counted from the oldest, weighs k,
    // so the newest weighs most. 0 when there is no such change.
    double WeightedStepMean() const;

    // The 16-bit code of a value, or false when it has none.
    static bool Encode(double value, int16_t& code);
    static double Decode(int16_t code);

private:
    std::size_t slot(int i) const
    {
        const int s = head_ + i;
        return std::size_t(s >= capacity_ ? s - capacity_ : s);
    }
    void widen();
    void straighten();
    // Running sums over the codes' changes: a change is counted when both of its values
    // hold a reading.
    void addStep(int16_t from, int16_t to);
    void dropStep(int16_t from, int16_t to);
    void recountSteps();
    double stepMeanOverValues() const;

    std::vector<int16_t> codes_; // while compact
    std::vector<double> values_; // once wide
    bool wide_ = false;
    int head_ = 0; // storage index of the oldest value
    int count_ = 0;
    int capacity_;
    int64_t steps_ = 0;       // changes counted
    int64_t stepSum_ = 0;     // their sum, in codes
    int64_t weightedSum_ = 0; // their sum weighted 1, 2, 3, ... oldest first, in codes
};

} // namespace display
