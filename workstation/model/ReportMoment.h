#pragma once
// The moment of the printed temperature report chosen in the print settings panel, over
// the record times of the level base. It starts at the current values (the end of the
// base); a date picked takes the last record of that day (or the last one before it); a
// step of the time picker moves one record on (a step of less than 66 minutes forward)
// or back (any other change, so 00 to 23 steps back), and the moment stays on the chosen
// date. Stepping past the newest record means the current values again.

#include <vector>

namespace ws {

class ReportMomentChoice
{
public:
    // The base's record times (days, oldest first) and the present moment.
    void Reset(std::vector<double> times, double now);

    double Date() const { return date_; }         // whole days
    double TimeOfDay() const { return time_; }    // fraction of a day
    bool RecordChosen() const { return chosen_; } // false: the current values
    // The chosen moment (date + time of day).
    double Moment() const { return date_ + time_; }

    // A date picked (whole days); a date after today is ignored (false).
    bool ChooseDate(double date, double now);
    // The time picker moved to `timeOfDay`.
    void StepTime(double timeOfDay, double now);

private:
    void findNext(double moment);
    void next();
    void prior();
    double recordDay() const;

    std::vector<double> times_;
    int pos_ = -1;
    bool eof_ = true;
    double date_ = 0.0;
    double time_ = 0.0;
    bool chosen_ = false;
};

} // namespace ws
