#include "workstation/model/ReportMoment.h"

#include <algorithm>
#include <cmath>

namespace ws {

namespace {

// A forward step shorter than this goes to the next record (an hour's step of the
// picker with hourly rows); longer ones, or any step back, to the previous one.
constexpr double kForwardStep = 0.0458333;

double Day(double t)
{
    return std::floor(t);
}

} // namespace

void ReportMomentChoice::Reset(std::vector<double> times, double now)
{
    times_ = std::move(times);
    pos_ = int(times_.size()) - 1;
    eof_ = true;
    date_ = Day(now);
    time_ = now - date_;
    chosen_ = false;
}

// The first record at or after the moment; the end when there is none.
void ReportMomentChoice::findNext(double moment)
{
    const auto it = std::lower_bound(times_.begin(), times_.end(), moment);
    eof_ = it == times_.end();
    pos_ = eof_ ? int(times_.size()) - 1 : int(it - times_.begin());
}

void ReportMomentChoice::next()
{
    if (pos_ + 1 < int(times_.size()))
        ++pos_;
    else
        eof_ = true;
}

void ReportMomentChoice::prior()
{
    eof_ = false;
    if (pos_ > 0)
        --pos_;
}

double ReportMomentChoice::recordDay() const
{
    return Day(times_[size_t(pos_)]);
}

bool ReportMomentChoice::ChooseDate(double date, double now)
{
    date = Day(date);
    if (date > Day(now))
        return false;
    date_ = date;
    if (times_.empty())
        return true;
    findNext(date);
    while (!eof_ && recordDay() == date)
        next();
    if (!eof_)
        prior();
    time_ = times_[size_t(pos_)] - recordDay();
    chosen_ = true;
    return true;
}

void ReportMomentChoice::StepTime(double timeOfDay, double now)
{
    if (times_.empty()) {
        time_ = timeOfDay;
        chosen_ = true;
        return;
    }
    if (timeOfDay > time_ && timeOfDay - time_ < kForwardStep) {
        next();
    } else if (eof_) {
        pos_ = int(times_.size()) - 1;
        eof_ = false;
    } else {
        prior();
    }
    if (!eof_) {
        // The moment stays on the chosen date: a record of another day leaves the time.
        if (recordDay() == date_)
            time_ = times_[size_t(pos_)] - date_;
        findNext(date_ + time_);
    }
    chosen_ = !eof_;
    if (eof_)
        time_ = now - Day(now);
}

} // namespace ws
