/*
 * Keeps up to MaxDepth function points in arrival order, drops the oldest when full and caches the
 * first and last arguments for lookups. Histories and listeners hold lists of each other, so
 * whichever is destroyed first takes itself out of the other's list.
 */
#include "GraphHistory.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {

template <typename T> void eraseValue(std::vector<T*>& list, T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

TGraphHistoryListener::~TGraphHistoryListener()
{
    // A listener destroyed first leaves every history it was attached to.
    for (TGraphHistory* history : histories_)
        eraseValue(history->listeners_, this);
}

// The buffer starts with DefaultDepth slots and no points in use.
TGraphHistory::TGraphHistory() : points_(DefaultDepth) {}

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
    const int depth = MaxDepth();
    if (count_ == depth) {
        // One block move of the whole buffer: full bus histories hold thousands of points.
        std::memmove(points_.data(), points_.data() + 1, sizeof(TFuncPoint) * (depth - 1));
        // When full, each point shifts down one: depth 3 holding args 1,2,3, after Add(4) holds
        // 2,3,4.
        points_[depth - 1] = point;
    } else {
        points_[count_++] = point;
    }
    updateArgs();
}

TFuncPoint TGraphHistory::GetFuncPoint(int index) const
{
    // An index out of range gives argument 0 with GraphNoValue.
    if (index < 0 || index >= count_)
        return TFuncPoint{0.0, GraphNoValue};
    return points_[index];
}

void TGraphHistory::SetMaxDepth(int depth)
{
    // The depth is at least 1. Shrinking keeps the newest points: 10 points cut to depth 4 keep
    // points 6 to 9 at the front.
    depth = std::max(depth, 1);
    if (depth == MaxDepth())
        return;
    if (depth < count_) {
        std::memmove(points_.data(), points_.data() + (count_ - depth), sizeof(TFuncPoint) * depth);
        count_ = depth;
        updateArgs();
    }
    points_.resize(depth);
}

void TGraphHistory::Clear()
{
    count_ = 0;
    // Clear keeps the buffer size and the listeners.
    firstArg_ = 0.0;
    lastArg_ = 0.0;
}

// Assumes ascending arguments. Before the first point only after is set; past the last only
// before; an exact hit sets both to that point. With args 1,2,3 and arg 2.5, before is 2 and after
// is 3.
void TGraphHistory::SurrPoints(double arg, TFuncPoint* before, TFuncPoint* after) const
{
    const TFuncPoint none{GraphNoValue, GraphNoValue};
    TFuncPoint b = none;
    TFuncPoint a = none;
    if (count_ > 0) {
        if (arg < firstArg_) {
            a = points_[0];
        } else if (arg > lastArg_) {
            b = points_[count_ - 1];
        } else {
            for (int i = 0; i < count_; ++i) {
                if (points_[i].Arg < arg) {
                    b = points_[i];
                } else {
                    a = points_[i];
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
    // A null or already attached listener is ignored.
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
    // An empty history keeps the argument bounds it last had.
    if (count_ == 0)
        return;
    firstArg_ = points_[0].Arg;
    lastArg_ = points_[count_ - 1].Arg;
}

} // namespace display
