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
    for (TGraphHistory* history : histories_)
        eraseValue(history->listeners_, this);
}

TGraphHistory::TGraphHistory() = default;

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
    Add(TFuncPoint{arg, func});
}

void TGraphHistory::Add(TFuncPoint point)
{
    if (count_ < depth_) {
        // Still filling: the ring is straight while it grows.
        if (int(points_.size()) <= count_)
            points_.push_back(point);
        else
            points_[slot(count_)] = point;
        ++count_;
    } else {
        // Full: the newest point takes the oldest one's place.
        points_[head_] = point;
        head_ = (head_ + 1) % depth_;
    }
    updateArgs();
}

TFuncPoint TGraphHistory::GetFuncPoint(int index) const
{
    if (index < 0 || index >= count_)
        return TFuncPoint{0.0, GraphNoValue};
    return points_[slot(index)];
}

void TGraphHistory::straighten()
{
    if (head_ != 0 && !points_.empty()) {
        std::rotate(points_.begin(), points_.begin() + head_, points_.end());
        head_ = 0;
    }
    points_.resize(count_);
}

void TGraphHistory::SetMaxDepth(int depth)
{
    depth = std::max(depth, 1);
    if (depth == depth_)
        return;
    straighten();
    if (depth < count_) {
        points_.erase(points_.begin(), points_.begin() + (count_ - depth));
        count_ = depth;
        updateArgs();
    }
    depth_ = depth;
    points_.shrink_to_fit();
}

void TGraphHistory::Clear()
{
    count_ = 0;
    head_ = 0;
    points_.clear();
    firstArg_ = 0.0;
    lastArg_ = 0.0;
}

void TGraphHistory::SurrPoints(double arg, TFuncPoint* before, TFuncPoint* after) const
{
    const TFuncPoint none{GraphNoValue, GraphNoValue};
    TFuncPoint b = none;
    TFuncPoint a = none;
    if (count_ > 0) {
        if (arg < firstArg_) {
            a = points_[slot(0)];
        } else if (arg > lastArg_) {
            b = points_[slot(count_ - 1)];
        } else {
            for (int i = 0; i < count_; ++i) {
                const TFuncPoint& p = points_[slot(i)];
                if (p.Arg < arg) {
                    b = p;
                } else {
                    a = p;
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

void TGraphHistory::updateArgs()
{
    if (count_ == 0)
        return;
    firstArg_ = points_[slot(0)].Arg;
    lastArg_ = points_[slot(count_ - 1)].Arg;
}

} // namespace display
