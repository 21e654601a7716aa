/*
 * Keeps each TGraphHistory's arguments in a THistoryTimes column and its function values in a
 * THistoryValues ring; the argument of point i is read by serial number, counting back from
 * newest_. Histories built on a shared column take values through AddValue, and the first Add
 * copies the held arguments into a column of their own. Listener links are stored on both sides
 * (listeners_ and histories_), so whichever of the two is destroyed first unlinks itself from the
 * other.
 */
#include "GraphHistory.h"

#include <algorithm>

namespace display {

namespace {

template <typename T> void eraseValue(std::vector<T*>& list, T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

TGraphHistoryListener::~TGraphHistoryListener()
{
    // Only the histories' lists need editing; this listener's own list dies with it.
    for (TGraphHistory* history : histories_)
        eraseValue(history->listeners_, this);
}

TGraphHistory::TGraphHistory() : times_(std::make_shared<THistoryTimes>())
{
    times_->EnsureCapacity(kDefaultDepth);
}

TGraphHistory::TGraphHistory(std::shared_ptr<THistoryTimes> sharedTimes)
    : times_(std::move(sharedTimes)), sharedTimes_(true)
{
    // EnsureCapacity only grows, so a shared column ends up as deep as its deepest history.
    times_->EnsureCapacity(kDefaultDepth);
}

TGraphHistory::~TGraphHistory()
{
    // Each listener is detached before it is told, so it may do anything with its other
    // histories from inside the call.
    while (!listeners_.empty()) {
        TGraphHistoryListener* listener = listeners_.back();
        listeners_.pop_back();
        eraseValue(listener->histories_, this);
        listener->HistoryDestroyed(this);
    }
}

void TGraphHistory::Add(double arg, double func)
{
    // Switching to its own column first means appending this argument never advances the moments
    // of the other histories.
    if (sharedTimes_)
        ownTimes();
    times_->Append(arg);
    values_.Push(func);
    newest_ = times_->Serial();
}

void TGraphHistory::Add(TFuncPoint point)
{
    Add(point.Arg, point.Func);
}

void TGraphHistory::AddValue(double func)
{
    const uint64_t now = times_->Serial();
    // Serial 0 means the column has no moment yet.
    if (now == 0)
        return; // no moment to add it at
    if (Count() > 0 && newest_ == now) {
        values_.ReplaceNewest(func);
        return;
    }
    if (Count() > 0) {
        // The points stay on consecutive moments of the column.
        const uint64_t missed = std::min<uint64_t>(now - newest_ - 1, uint64_t(MaxDepth()));
        for (uint64_t k = 0; k < missed; ++k)
            values_.Push(kGraphNoValue);
    }
    values_.Push(func);
    newest_ = now;
}

void TGraphHistory::ownTimes()
{
    auto own = std::make_shared<THistoryTimes>();
    own->EnsureCapacity(MaxDepth());
    // Copied while times_ still points to the old column, since argAt reads it through newest_.
    for (int i = 0; i < Count(); ++i)
        own->Append(argAt(i));
    times_ = std::move(own);
    sharedTimes_ = false;
    // The own column's serial equals Count, so argAt lines up again.
    newest_ = times_->Serial();
}

TFuncPoint TGraphHistory::GetFuncPoint(int index) const
{
    if (index < 0 || index >= Count())
        return TFuncPoint{0.0, kGraphNoValue};
    return TFuncPoint{argAt(index), values_.At(index)};
}

void TGraphHistory::SetMaxDepth(int depth)
{
    depth = std::max(depth, 1);
    if (depth == MaxDepth())
        return;
    values_.SetCapacity(depth);
    // The column only grows; the values ring sets the depth that counts.
    times_->EnsureCapacity(depth);
}

void TGraphHistory::Clear()
{
    // The time column and newest_ stay as they are.
    values_.Clear();
}

void TGraphHistory::SurrPoints(double arg, TFuncPoint* before, TFuncPoint* after) const
{
    const TFuncPoint none{kGraphNoValue, kGraphNoValue};
    TFuncPoint b = none;
    TFuncPoint a = none;
    const int count = Count();
    if (count > 0) {
        if (arg < FirstArg()) {
            a = GetFuncPoint(0);
        } else if (arg > LastArg()) {
            b = GetFuncPoint(count - 1);
        } else {
            // Linear scan, oldest first, stopping at the first argument not below arg.
            for (int i = 0; i < count; ++i) {
                const double pointArg = argAt(i);
                if (pointArg < arg) {
                    b = TFuncPoint{pointArg, values_.At(i)};
                } else {
                    a = TFuncPoint{pointArg, values_.At(i)};
                    if (a.Arg == arg)
                        b = a;
                    break;
                }
            }
        }
    }
    if (before)
        *before = b;
    if (after)
        *after = a;
}

void TGraphHistory::AddListener(TGraphHistoryListener* listener)
{
    // Null and already-registered listeners are ignored, which keeps the two-sided links
    // one-to-one.
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
    listener->histories_.push_back(this);
}

void TGraphHistory::RemoveListener(TGraphHistoryListener* listener)
{
    if (!listener)
        return;
    eraseValue(listeners_, listener);
    eraseValue(listener->histories_, this);
}

void TGraphHistory::PrimeStepMeans(const std::vector<const TGraphHistory*>& histories)
{
    std::vector<const THistoryValues*> values;
    values.reserve(histories.size());
    for (const TGraphHistory* h : histories)
        if (h)
            values.push_back(&h->values_);
    // Only non-null histories reach the batch, as contiguous pointers.
    THistoryValues::PrimeStepMeans(values.data(), values.size());
}

} // namespace display
