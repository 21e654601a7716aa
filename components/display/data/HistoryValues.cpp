#include "HistoryValues.h"

#include "GraphNoValue.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {

constexpr double kCodesPerUnit = 256.0;
// The graph's "no value" mark; a reading never has this code (it would be 127.996).
constexpr int16_t kNoValueCode = 32767;

template <typename T> void straightenRing(std::vector<T>& ring, int head)
{
    if (!ring.empty())
        std::rotate(ring.begin(), ring.begin() + head, ring.end());
}

} // namespace

THistoryValues::THistoryValues(int capacity) : capacity_(std::max(capacity, 1)) {}

bool THistoryValues::Encode(double value, int16_t& code)
{
    if (value == GraphNoValue) {
        code = kNoValueCode;
        return true;
    }
    const double scaled = value * kCodesPerUnit; // exact: a power of two
    if (!(scaled >= -32768.0 && scaled < double(kNoValueCode)) || scaled != std::trunc(scaled) ||
        (scaled == 0.0 && std::signbit(scaled)))
        return false;
    code = int16_t(scaled);
    return true;
}

double THistoryValues::Decode(int16_t code)
{
    return code == kNoValueCode ? GraphNoValue : code / kCodesPerUnit;
}

void THistoryValues::Push(double value)
{
    int16_t code = 0;
    if (!wide_ && !Encode(value, code))
        widen();
    if (count_ == capacity_) {
        // Full: the newest value takes the oldest one's place.
        if (!wide_ && count_ >= 2) {
            dropStep(codes_[slot(0)], codes_[slot(1)]);
            addStep(codes_[slot(count_ - 1)], code);
        }
        if (wide_)
            values_[size_t(head_)] = value;
        else
            codes_[size_t(head_)] = code;
        head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
        return;
    }
    // Still filling: the ring is straight and exactly as long as its values.
    if (wide_) {
        values_.push_back(value);
    } else {
        if (count_ >= 1)
            addStep(codes_[size_t(count_ - 1)], code);
        codes_.push_back(code);
    }
    if (++count_ == capacity_) {
        codes_.shrink_to_fit();
        values_.shrink_to_fit();
    }
}

void THistoryValues::ReplaceNewest(double value)
{
    int16_t code = 0;
    if (!wide_ && !Encode(value, code))
        widen();
    if (wide_)
        values_[slot(count_ - 1)] = value;
    else
        codes_[slot(count_ - 1)] = code;
    recountSteps();
}

void THistoryValues::SetCapacity(int capacity)
{
    capacity = std::max(capacity, 1);
    if (capacity == capacity_)
        return;
    straighten();
    if (capacity < count_) {
        const int drop = count_ - capacity;
        if (wide_)
            values_.erase(values_.begin(), values_.begin() + drop);
        else
            codes_.erase(codes_.begin(), codes_.begin() + drop);
        count_ = capacity;
    }
    capacity_ = capacity;
    codes_.shrink_to_fit();
    values_.shrink_to_fit();
    recountSteps();
}

void THistoryValues::Clear()
{
    codes_.clear();
    values_.clear();
    head_ = 0;
    count_ = 0;
    recountSteps();
}

double THistoryValues::WeightedStepMean() const
{
    if (wide_)
        return stepMeanOverValues();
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
    double prev = At(0);
    double weight = 1.0;
    double sum = 0.0;
    double weights = 0.0;
    for (int k = 1; k < count_; ++k) {
        const double f = At(k);
        if (f != GraphNoValue && prev != GraphNoValue) {
            sum += (f - prev) * weight;
            weights += weight;
            weight += 1.0;
        }
        prev = f;
    }
    return weights != 0.0 ? sum / weights : 0.0;
}

void THistoryValues::widen()
{
    values_.resize(codes_.size());
    for (size_t s = 0; s < codes_.size(); ++s)
        values_[s] = Decode(codes_[s]);
    codes_.clear();
    codes_.shrink_to_fit();
    wide_ = true;
    recountSteps();
}

void THistoryValues::straighten()
{
    if (head_ != 0) {
        straightenRing(codes_, head_);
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
    if (wide_)
        return;
    for (int i = 1; i < count_; ++i)
        addStep(codes_[slot(i - 1)], codes_[slot(i)]);
}

} // namespace display
