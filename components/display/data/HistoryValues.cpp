#include "HistoryValues.h"

#include "GraphNoValue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace display {

namespace {

constexpr double kCodesPerUnit = 256.0;
// The offsets a history may hold before it widens (its byte of index per value).
constexpr size_t kMaxOffsets = 255;

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The code whose value with `offset` added is `value` bit for bit.
bool CodeWithOffset(double value, double offset, int16_t& code)
{
    const double scaled = (value - offset) * kCodesPerUnit;
    // A reading never has the "no value" code (it would be 127.996).
    if (!(scaled > -32768.5 && scaled < 32766.5))
        return false;
    // The nearest whole step (a cast, not a call: every poll codes a value per history);
    // the check below decides.
    const int nearest = int(scaled + (scaled >= 0 ? 0.5 : -0.5));
    const double back = nearest / kCodesPerUnit + offset;
    if (!SameBits(back, value))
        return false;
    code = int16_t(nearest);
    return true;
}

// The walk behind WeightedStepMean, one value at a time, oldest first.
struct StepWalk
{
    StepWalk() = default;
    explicit StepWalk(double first) : prev(first) {}
    void Step(double f)
    {
        if (f != kGraphNoValue && prev != kGraphNoValue) {
            sum += (f - prev) * weight;
            weights += weight;
            weight += 1.0;
        }
        prev = f;
    }
    double Mean() const { return weights != 0.0 ? sum / weights : 0.0; }

    double prev = 0.0;
    double weight = 1.0;
    double sum = 0.0;
    double weights = 0.0;
};

// Four walks side by side over `run` codes each, decoded as the history decodes them
// (code / 256 + offset; `noValue` is the "no value" mark).
void StepFourRuns(StepWalk* walks, const int16_t* const* codes, const double* offsets,
                  std::size_t run, int16_t noValue)
{
#if defined(__SSE2__)
    // Two walks to a register, with the same operations in the same order on each: a
    // change that does not count adds +0.0 to the sums (never -0.0: they start at +0.0
    // and no rounded sum of finite values gives -0.0 then), which leaves them as they are.
    // Every coded value is finite, and a code is "no value" exactly when its value is.
    const __m128d perCode = _mm_set1_pd(1.0 / kCodesPerUnit); // exact: a power of two
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d noValueCode = _mm_set1_pd(double(noValue));
    const __m128d noValueMark = _mm_set1_pd(kGraphNoValue);
    __m128d offset[2], prev[2], valid[2], weight[2], sum[2], weights[2];
    for (int p = 0; p < 2; ++p) {
        StepWalk& a = walks[2 * p];
        StepWalk& b = walks[2 * p + 1];
        offset[p] = _mm_set_pd(offsets[2 * p + 1], offsets[2 * p]);
        prev[p] = _mm_set_pd(b.prev, a.prev);
        valid[p] = _mm_cmpneq_pd(prev[p], noValueMark);
        weight[p] = _mm_set_pd(b.weight, a.weight);
        sum[p] = _mm_set_pd(b.sum, a.sum);
        weights[p] = _mm_set_pd(b.weights, a.weights);
    }
    for (std::size_t i = 0; i < run; ++i) {
        for (int p = 0; p < 2; ++p) {
            const __m128d code =
                _mm_cvtepi32_pd(_mm_set_epi32(0, 0, codes[2 * p + 1][i], codes[2 * p][i]));
            const __m128d f = _mm_add_pd(_mm_mul_pd(code, perCode), offset[p]);
            const __m128d isValue = _mm_cmpneq_pd(code, noValueCode);
            const __m128d counts = _mm_and_pd(isValue, valid[p]);
            const __m128d change = _mm_mul_pd(_mm_sub_pd(f, prev[p]), weight[p]);
            sum[p] = _mm_add_pd(sum[p], _mm_and_pd(change, counts));
            weights[p] = _mm_add_pd(weights[p], _mm_and_pd(weight[p], counts));
            weight[p] = _mm_add_pd(weight[p], _mm_and_pd(one, counts));
            prev[p] = f;
            valid[p] = isValue;
        }
    }
    for (int p = 0; p < 2; ++p) {
        // Back to the walks, a "no value" predecessor as the mark itself.
        const __m128d last =
            _mm_or_pd(_mm_and_pd(valid[p], prev[p]), _mm_andnot_pd(valid[p], noValueMark));
        double out[2];
        _mm_storeu_pd(out, last);
        walks[2 * p].prev = out[0];
        walks[2 * p + 1].prev = out[1];
        _mm_storeu_pd(out, weight[p]);
        walks[2 * p].weight = out[0];
        walks[2 * p + 1].weight = out[1];
        _mm_storeu_pd(out, sum[p]);
        walks[2 * p].sum = out[0];
        walks[2 * p + 1].sum = out[1];
        _mm_storeu_pd(out, weights[p]);
        walks[2 * p].weights = out[0];
        walks[2 * p + 1].weights = out[1];
    }
#else
    for (std::size_t i = 0; i < run; ++i)
        for (std::size_t w = 0; w < 4; ++w) {
            const int16_t code = codes[w][i];
            walks[w].Step(code == noValue ? kGraphNoValue : code / kCodesPerUnit + offsets[w]);
        }
#endif
}

template <typename T> void straightenRing(std::vector<T>& ring, int head)
{
    if (!ring.empty())
        std::rotate(ring.begin(), ring.begin() + head, ring.end());
}

} // namespace

THistoryValues::THistoryValues(int capacity) : capacity_(std::max(capacity, 1)) {}

bool THistoryValues::Attach(std::shared_ptr<THistoryBlock> block, int lane)
{
    if (!block || lane < 0 || lane >= block->Lanes() || block->Rows() != capacity_ || count_ != 0 ||
        wide_ || shared_)
        return false;
    shared_ = block->Lane(lane);
    stride_ = std::size_t(block->Lanes());
    block_ = std::move(block);
    codes_.clear();
    codes_.shrink_to_fit();
    head_ = 0;
    return true;
}

void THistoryValues::detach() const
{
    if (!shared_)
        return;
    // The own ring holds the same slots, so head_ stays.
    std::vector<int16_t> own(static_cast<size_t>(count_));
    for (size_t s = 0; s < own.size(); ++s)
        own[s] = code(s);
    shared_ = nullptr;
    stride_ = 1;
    block_.reset();
    codes_ = std::move(own);
}

bool THistoryValues::Encode(double value, int16_t& code)
{
    if (value == kGraphNoValue) {
        code = kNoValueCode;
        return true;
    }
    return CodeWithOffset(value, 0.0, code);
}

bool THistoryValues::encode(double value, int16_t& code, uint8_t& offset)
{
    offset = 0;
    if (value == kGraphNoValue) {
        code = kNoValueCode;
        return true;
    }
    for (size_t k = 0; k < offsets_.size(); ++k)
        if (CodeWithOffset(value, offsets_[k], code)) {
            offset = uint8_t(k);
            return true;
        }
    if (!std::isfinite(value))
        return false;
    // A new offset. Corrections are entered in hundredths, and k/100 and k/100 - 1/4 move
    // a reading off the 1/256 grid alike (1/4 is 64 steps): one of the 25 hundredths
    // within an eighth of a degree then serves every reading of the sensor. Failing that,
    // the value's distance from its nearest step, which the subtraction gives exactly.
    double found = 0.0;
    bool matched = false;
    for (int k = -12; k <= 12 && !matched; ++k) {
        found = k / 100.0;
        matched = CodeWithOffset(value, found, code);
    }
    if (!matched) {
        found = value - std::nearbyint(value * kCodesPerUnit) / kCodesPerUnit;
        if (!CodeWithOffset(value, found, code))
            return false;
    }
    if (!hasReadings()) {
        // Nothing is coded with the old offsets: the table starts again.
        offsets_.assign(1, found);
        offsetIndex_.clear();
        recountSteps(); // the sums stand for the mean again when the offset is zero
        return true;
    }
    if (offsets_.size() >= kMaxOffsets)
        return false;
    if (offsetIndex_.empty())
        offsetIndex_.assign(size_t(count_), 0);
    offsets_.push_back(found);
    offset = uint8_t(offsets_.size() - 1);
    return true;
}

bool THistoryValues::hasReadings() const
{
    for (size_t s = 0; s < size_t(count_); ++s)
        if (code(s) != kNoValueCode)
            return true;
    return false;
}

double THistoryValues::Decode(int16_t code)
{
    return code == kNoValueCode ? kGraphNoValue : code / kCodesPerUnit;
}

void THistoryValues::Push(double value)
{
    forgetMean();
    int16_t code = 0;
    uint8_t offset = 0;
    if (!wide_ && !encode(value, code, offset))
        widen();
    if (count_ == capacity_) {
        // Full: the newest value takes the oldest one's place.
        if (summed() && count_ >= 2) {
            dropStep(this->code(slot(0)), this->code(slot(1)));
            addStep(this->code(slot(count_ - 1)), code);
        }
        if (wide_) {
            values_[size_t(head_)] = value;
        } else {
            this->code(size_t(head_)) = code;
            if (!offsetIndex_.empty())
                offsetIndex_[size_t(head_)] = offset;
        }
        head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
        return;
    }
    // Still filling: the ring is straight and exactly as long as its values.
    if (wide_) {
        values_.push_back(value);
    } else {
        if (summed() && count_ >= 1)
            addStep(this->code(size_t(count_ - 1)), code);
        if (shared_)
            this->code(size_t(count_)) = code;
        else
            codes_.push_back(code);
        if (!offsetIndex_.empty())
            offsetIndex_.push_back(offset);
    }
    if (++count_ == capacity_) {
        codes_.shrink_to_fit();
        offsetIndex_.shrink_to_fit();
        values_.shrink_to_fit();
    }
}

void THistoryValues::ReplaceNewest(double value)
{
    forgetMean();
    int16_t code = 0;
    uint8_t offset = 0;
    if (!wide_ && !encode(value, code, offset))
        widen();
    if (wide_) {
        values_[slot(count_ - 1)] = value;
    } else {
        this->code(slot(count_ - 1)) = code;
        if (!offsetIndex_.empty())
            offsetIndex_[slot(count_ - 1)] = offset;
    }
    recountSteps();
}

void THistoryValues::SetCapacity(int capacity)
{
    capacity = std::max(capacity, 1);
    if (capacity == capacity_)
        return;
    forgetMean();
    detach();
    straighten();
    if (capacity < count_) {
        const int drop = count_ - capacity;
        if (wide_)
            values_.erase(values_.begin(), values_.begin() + drop);
        else
            codes_.erase(codes_.begin(), codes_.begin() + drop);
        if (!offsetIndex_.empty())
            offsetIndex_.erase(offsetIndex_.begin(), offsetIndex_.begin() + drop);
        count_ = capacity;
    }
    capacity_ = capacity;
    codes_.shrink_to_fit();
    offsetIndex_.shrink_to_fit();
    values_.shrink_to_fit();
    recountSteps();
}

void THistoryValues::Clear()
{
    forgetMean();
    detach();
    codes_.clear();
    values_.clear();
    offsets_.assign(1, 0.0);
    offsetIndex_.clear();
    head_ = 0;
    count_ = 0;
    recountSteps();
}

double THistoryValues::WeightedStepMean() const
{
    if (!summed()) {
        if (!meanKept_) {
            keptMean_ = stepMeanOverValues();
            meanKept_ = true;
        }
        return keptMean_;
    }
    if (steps_ == 0)
        return 0.0;
    // The same arithmetic as the walk over the values: every partial sum of changes of
    // whole 1/256 steps is exact in a double, so both give the same bits.
    return (double(weightedSum_) / kCodesPerUnit) / double(steps_ * (steps_ + 1) / 2);
}

double THistoryValues::stepMeanOverValues() const
{
    if (count_ == 0)
        return 0.0;
    detach(); // every poll may walk them again: read from a ring of their own
    StepWalk walk(At(0));
    for (int k = 1; k < count_; ++k)
        walk.Step(At(k));
    return walk.Mean();
}

// Reads a history's values oldest first, as At gives them, from its own ring.
class THistoryValues::Cursor
{
public:
    Cursor() = default;
    // From value `from` on.
    Cursor(const THistoryValues& h, int from)
        : wide_(h.wide_ ? h.values_.data() : nullptr), codes_(h.codes_.data()),
          index_(h.offsetIndex_.empty() ? nullptr : h.offsetIndex_.data()),
          offsets_(h.offsets_.data()), slot_(h.slot(from)), capacity_(std::size_t(h.capacity_))
    {}
    double Next()
    {
        const std::size_t s = slot_;
        slot_ = s + 1 == capacity_ ? 0 : s + 1;
        if (wide_)
            return wide_[s];
        const int16_t code = codes_[s];
        if (code == kNoValueCode)
            return kGraphNoValue;
        return code / kCodesPerUnit + offsets_[index_ ? index_[s] : 0];
    }

private:
    const double* wide_ = nullptr;
    const int16_t* codes_ = nullptr;
    const uint8_t* index_ = nullptr;
    const double* offsets_ = nullptr;
    std::size_t slot_ = 0;
    std::size_t capacity_ = 1;
};

void THistoryValues::PrimeStepMeans(const THistoryValues* const* histories, std::size_t count)
{
    // Each walk is one chain of dependent additions; four of them side by side keep the
    // processor busy while each waits for its own sum.
    constexpr std::size_t kLanes = 4;
    const THistoryValues* lane[kLanes];
    std::size_t taken = 0;
    auto walkLanes = [&lane](std::size_t n) {
        int shortest = lane[0]->count_;
        bool plain = n == kLanes; // every lane codes with one offset: no index to look up
        for (std::size_t w = 0; w < n; ++w) {
            lane[w]->detach();
            shortest = std::min(shortest, lane[w]->count_);
            plain = plain && !lane[w]->wide_ && lane[w]->offsetIndex_.empty();
        }
        StepWalk walks[kLanes];
        for (std::size_t w = 0; w < n; ++w)
            walks[w] = StepWalk(lane[w]->At(0));
        int k = 1;
        if (plain) {
            // Side by side in runs that no ring wraps within, value k of each lane decoded
            // as At decodes it.
            const int16_t* codes[kLanes];
            double offsets[kLanes];
            std::size_t slots[kLanes];
            for (std::size_t w = 0; w < kLanes; ++w) {
                codes[w] = lane[w]->codes_.data();
                offsets[w] = lane[w]->offsets_[0];
                slots[w] = lane[w]->slot(std::min(k, lane[w]->count_ - 1));
            }
            while (k < shortest) {
                std::size_t run = std::size_t(shortest - k);
                for (std::size_t w = 0; w < kLanes; ++w)
                    run = std::min(run, std::size_t(lane[w]->capacity_) - slots[w]);
                const int16_t* from[kLanes];
                for (std::size_t w = 0; w < kLanes; ++w)
                    from[w] = codes[w] + slots[w];
                StepFourRuns(walks, from, offsets, run, kNoValueCode);
                for (std::size_t w = 0; w < kLanes; ++w) {
                    slots[w] += run;
                    if (slots[w] == std::size_t(lane[w]->capacity_))
                        slots[w] = 0;
                }
                k += int(run);
            }
        }
        Cursor cursors[kLanes];
        for (std::size_t w = 0; w < n; ++w)
            cursors[w] = Cursor(*lane[w], std::min(k, lane[w]->count_));
        if (n == kLanes) {
            for (; k < shortest; ++k)
                for (std::size_t w = 0; w < kLanes; ++w)
                    walks[w].Step(cursors[w].Next());
        }
        for (std::size_t w = 0; w < n; ++w) {
            for (int j = k; j < lane[w]->count_; ++j)
                walks[w].Step(cursors[w].Next());
            lane[w]->keptMean_ = walks[w].Mean();
            lane[w]->meanKept_ = true;
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        const THistoryValues* h = histories[i];
        if (!h || !h->needsWalk())
            continue;
        lane[taken++] = h;
        if (taken == kLanes) {
            walkLanes(taken);
            taken = 0;
        }
    }
    if (taken > 0)
        walkLanes(taken);
}

void THistoryValues::widen()
{
    detach();
    values_.resize(codes_.size());
    for (size_t s = 0; s < codes_.size(); ++s)
        values_[s] = codedAt(s);
    codes_.clear();
    codes_.shrink_to_fit();
    offsetIndex_.clear();
    offsetIndex_.shrink_to_fit();
    offsets_.assign(1, 0.0);
    wide_ = true;
    recountSteps();
}

void THistoryValues::straighten()
{
    detach();
    if (head_ != 0) {
        straightenRing(codes_, head_);
        straightenRing(offsetIndex_, head_);
        straightenRing(values_, head_);
        head_ = 0;
    }
}

void THistoryValues::addStep(int16_t from, int16_t to)
{
    if (from == kNoValueCode || to == kNoValueCode)
        return;
    const int64_t step = int64_t(to) - from;
    ++steps_;
    stepSum_ += step;
    weightedSum_ += steps_ * step;
}

void THistoryValues::dropStep(int16_t from, int16_t to)
{
    if (from == kNoValueCode || to == kNoValueCode)
        return;
    // Every later change moves one place down in weight.
    weightedSum_ -= stepSum_;
    stepSum_ -= int64_t(to) - from;
    --steps_;
}

void THistoryValues::recountSteps()
{
    steps_ = stepSum_ = weightedSum_ = 0;
    if (!summed())
        return;
    for (int i = 1; i < count_; ++i)
        addStep(code(slot(i - 1)), code(slot(i)));
}

} // namespace display
