#pragma once
// The moments shared by histories that are all sampled together. A data bus adds one point
// to every input's history at the same moment, so its histories keep one time column
// between them instead of a time per point per history: the column here, the values in
// each history.
//
// Every moment ever added has a serial number (1 for the first); the column keeps the
// newest Capacity() of them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

class THistoryTimes
{
public:
    // Adds a moment; the oldest is forgotten once Capacity() moments are held.
    void Append(double arg);

    // Serial number of the newest moment (0 before the first).
    uint64_t Serial() const { return serial_; }
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }

    // The moment with the given serial number; it must still be held.
    double At(uint64_t serial) const
    {
        const int back = int(serial_ - serial); // 0 = the newest
        int s = head_ + count_ - 1 - back;
        const int n = int(ring_.size());
        return ring_[std::size_t(s >= n ? s - n : s)];
    }
    bool Holds(uint64_t serial) const
    {
        return serial >= 1 && serial <= serial_ && serial_ - serial < uint64_t(count_);
    }

    // Keeps at least this many moments from now on (the capacity only grows).
    void EnsureCapacity(int capacity);

private:
    std::vector<double> ring_; // grows as it fills, then a ring of capacity_ moments
    int head_ = 0;             // index of the oldest moment
    int count_ = 0;
    int capacity_ = 1;
    uint64_t serial_ = 0;
};

} // namespace display
