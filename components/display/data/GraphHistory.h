#pragma once
// The bounded memory of a signal: (argument, function) pairs, oldest first, up to a fixed
// capacity; adding to a full history drops the oldest pair. The points live in rings that
// take memory only as they fill, so thousands of deep bus histories stay cheap: the
// arguments in a time column (THistoryTimes) that the histories of one data bus share,
// since the bus samples all its inputs at the same moments, and the function values in
// compact form while they allow it (THistoryValues).
// The data bus writes one history per analog input, graphs and the workstation read them.
//
// Whoever shows or reads a history it does not own registers as a listener, so that it
// hears when the history goes away and never keeps a dangling pointer.

#include "GraphNoValue.h"
#include "HistoryTimes.h"
#include "HistoryValues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace display {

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
    static constexpr int kDefaultDepth = 60;

    // A history with arguments of its own.
    TGraphHistory();
    // A history whose arguments are the moments of a time column shared with others
    // (AddValue). Adding a point with an argument of its own (Add) gives it its own column.
    explicit TGraphHistory(std::shared_ptr<THistoryTimes> sharedTimes);
    TGraphHistory(const TGraphHistory&) = delete;
    TGraphHistory& operator=(const TGraphHistory&) = delete;
    ~TGraphHistory();

    int Count() const { return values_.Count(); }
    int MaxDepth() const { return values_.Capacity(); }
    double FirstArg() const { return Count() > 0 ? argAt(0) : 0.0; }
    double LastArg() const { return Count() > 0 ? argAt(Count() - 1) : 0.0; }

    void Add(double arg, double func);
    void Add(TFuncPoint point);
    // Adds func at the newest moment of the shared time column, which the owner of the
    // column has just appended. Moments the history missed are gaps (kGraphNoValue); a
    // second value at the same moment replaces the first.
    void AddValue(double func);

    // Keeps the values in lane `lane` of a block shared with histories sampled at the same
    // moments (see THistoryValues::Attach); only while empty and of the block's depth.
    bool AttachValues(std::shared_ptr<THistoryBlock> block, int lane)
    {
        return values_.Attach(std::move(block), lane);
    }

    // Fetches what the next AddValue reads ahead of it (see THistoryValues::PrefetchPush).
    void PrefetchAdd() const { values_.PrefetchPush(); }

    // The point at index (0 = the oldest); any other index gives {0, kGraphNoValue}.
    TFuncPoint GetFuncPoint(int index) const;

    // The weighted mean of the changes between neighbouring points that both hold a value
    // (not kGraphNoValue): the k-th such change, counted from the oldest, weighs k, so the
    // newest weighs most; 0 without such a change. Kept up to date as points come.
    double WeightedStepMean() const { return values_.WeightedStepMean(); }
    // Works out WeightedStepMean of many histories ahead, several at a time, each with the
    // same bits as alone (see THistoryValues::PrimeStepMeans). Null entries are skipped.
    static void PrimeStepMeans(const std::vector<const TGraphHistory*>& histories);
    // True while the values are held in compact form (every value a whole 1/256).
    bool CompactValues() const { return values_.Compact(); }

    // Changes the capacity, keeping the newest points that still fit. A depth below 1
    // is taken as 1.
    void SetMaxDepth(int depth);

    // Calls f for every point, oldest first (the fast way through a full history).
    template <typename F> void ForEachPoint(F&& f) const
    {
        for (int i = 0; i < Count(); ++i)
            f(TFuncPoint{argAt(i), values_.At(i)});
    }

    // Forgets all points; the capacity stays.
    void Clear();

    // The points around arg: before is the last point with a smaller argument, after the
    // first point whose argument is not smaller; on an exact match both are that point.
    // A side without such a point gets {kGraphNoValue, kGraphNoValue}. Null pointers are
    // skipped.
    void SurrPoints(double arg, TFuncPoint* before, TFuncPoint* after) const;

    // Listeners are told when the history is destroyed; each is kept once.
    void AddListener(TGraphHistoryListener* listener);
    void RemoveListener(TGraphHistoryListener* listener);
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    friend class TGraphHistoryListener;
    // The argument of point i: the moment of the time column that point i was added at.
    double argAt(int i) const { return times_->At(newest_ - uint64_t(Count() - 1 - i)); }
    // Gives the history a time column of its own holding its points' arguments.
    void ownTimes();

    std::shared_ptr<THistoryTimes> times_;
    bool sharedTimes_ = false;
    uint64_t newest_ = 0; // serial number of the newest point's moment in times_
    THistoryValues values_{kDefaultDepth};
    std::vector<TGraphHistoryListener*> listeners_;
};

} // namespace display
