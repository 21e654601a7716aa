#pragma once
// The bounded memory of a signal: (argument, function) pairs, oldest first, up to a fixed
// capacity; adding to a full history drops the oldest pair. The points live in a ring that
// takes memory only as it fills, so thousands of deep bus histories stay cheap.
// The data bus writes one history per analog input, graphs and the workstation read them.
//
// Whoever shows or reads a history it does not own registers as a listener, so that it
// hears when the history goes away and never keeps a dangling pointer.

#include <limits>
#include <vector>

namespace display {

// Marks a gap in a graph series: the most negative finite double.
constexpr double GraphNoValue = -std::numeric_limits<double>::max();

// One point of a graph series.
struct TFuncPoint
{
    double Arg = 0.0;
    double Func = 0.0;
};
using _TFuncPoint = TFuncPoint;

class TGraphHistory;

// Told when a history it listens to is destroyed. A listener that dies first leaves
// every history it listens to by itself.
class TGraphHistoryListener
{
public:
    TGraphHistoryListener() = default;
    TGraphHistoryListener(const TGraphHistoryListener&) = delete;
    TGraphHistoryListener& operator=(const TGraphHistoryListener&) = delete;
    virtual ~TGraphHistoryListener();

    // The history is being destroyed; after this call the listener no longer listens
    // to it and must not use the pointer again.
    virtual void HistoryDestroyed(TGraphHistory* history) = 0;

private:
    friend class TGraphHistory;
    std::vector<TGraphHistory*> histories_;
};

class TGraphHistory
{
public:
    static constexpr int DefaultDepth = 60;

    TGraphHistory();
    TGraphHistory(const TGraphHistory&) = delete;
    TGraphHistory& operator=(const TGraphHistory&) = delete;
    ~TGraphHistory();

    int Count() const { return count_; }
    int MaxDepth() const { return depth_; }
    double FirstArg() const { return firstArg_; }
    double LastArg() const { return lastArg_; }

    void Add(double arg, double func);
    void Add(TFuncPoint point);

    // The point at index (0 = the oldest); any other index gives {0, GraphNoValue}.
    TFuncPoint GetFuncPoint(int index) const;

    // Changes the capacity, keeping the newest points that still fit. A depth below 1
    // is taken as 1.
    void SetMaxDepth(int depth);

    // Calls f for every point, oldest first (the fast way through a full history).
    template <typename F> void ForEachPoint(F&& f) const
    {
        for (int i = 0; i < count_; ++i)
            f(points_[slot(i)]);
    }

    // Forgets all points; the capacity stays.
    void Clear();

    // The points around arg: before is the last point with a smaller argument, after the
    // first point whose argument is not smaller; on an exact match both are that point.
    // A side without such a point gets {GraphNoValue, GraphNoValue}. Null pointers are
    // skipped.
    void SurrPoints(double arg, TFuncPoint* before, TFuncPoint* after) const;

    // Listeners are told when the history is destroyed; each is kept once.
    void AddListener(TGraphHistoryListener* listener);
    void RemoveListener(TGraphHistoryListener* listener);
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    friend class TGraphHistoryListener;
    void updateArgs();
    // Storage index of the point at index i (0 = the oldest).
    int slot(int i) const
    {
        const int s = head_ + i;
        const int n = static_cast<int>(points_.size());
        return s >= n ? s - n : s;
    }
    // Moves the points so that the oldest is at storage index 0.
    void straighten();

    int depth_ = DefaultDepth;
    int head_ = 0; // storage index of the oldest point
    int count_ = 0;
    double firstArg_ = 0.0;
    double lastArg_ = 0.0;
    std::vector<TFuncPoint> points_;
    std::vector<TGraphHistoryListener*> listeners_;
};

} // namespace display
