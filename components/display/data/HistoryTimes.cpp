/*
 * Holds the newest Capacity() moments with a running serial; the vector grows by push_back until
 * full, then head_ wraps over the oldest slot.
 */
#include "HistoryTimes.h"

#include <algorithm>

namespace display {

void THistoryTimes::Append(double arg)
{
    ++serial_;
    if (count_ < capacity_) {
        // Still filling: the ring is straight while it grows.
        ring_.push_back(arg);
        ++count_;
        if (count_ == capacity_)
            ring_.shrink_to_fit();
        return;
    }
    ring_[size_t(head_)] = arg;
    head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
}

void THistoryTimes::EnsureCapacity(int capacity)
{
    if (capacity <= capacity_)
        return;
    // Putting the oldest first lets later push_backs land after the newest.
    std::rotate(ring_.begin(), ring_.begin() + head_, ring_.end());
    head_ = 0;
    capacity_ = capacity;
}

} // namespace display
