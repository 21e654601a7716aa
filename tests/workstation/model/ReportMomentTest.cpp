// The printed report's moment chosen by date and by steps of the time picker over the
// record times of a base.

#include "workstation/model/ReportMoment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ws;

namespace {

constexpr double kDay = 46000.0; // "D"
constexpr double kSec = 1.0 / 86400;

double At(double day, int hour)
{
    return day + hour / 24.0 + 10 * kSec; // rows ten seconds past the hour
}

const double kNow = kDay + 1 + 9.25 / 24; // D+1 09:15

std::vector<double> Times()
{
    return {At(kDay - 3, 10), At(kDay - 1, 22), At(kDay - 1, 23), At(kDay, 0),
            At(kDay, 1),      At(kDay, 2),      At(kDay + 1, 8)};
}

::testing::AssertionResult Near(double a, double b)
{
    if (std::fabs(a - b) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

} // namespace

TEST(ReportMoment, StartsAtTheCurrentValues)
{
    ReportMomentChoice choice;
    choice.Reset(Times(), kNow);
    EXPECT_FALSE(choice.RecordChosen());
    EXPECT_TRUE(Near(choice.Moment(), kNow));
}

TEST(ReportMoment, ADatePickedTakesTheLastRecordOfThatDay)
{
    struct Case
    {
        const char* name;
        double date;
        bool taken;
        double moment; // date + the record's time of day
    } cases[] = {
        {"a day with records", kDay, true, At(kDay, 2)},
        {"the day before", kDay - 1, true, At(kDay - 1, 23)},
        {"a day without records: the last one before", kDay - 2, true,
         kDay - 2 + 10 / 24.0 + 10 * kSec},
        {"before every record: the first one", kDay - 5, true, kDay - 5 + 10 / 24.0 + 10 * kSec},
        {"today", kDay + 1, true, At(kDay + 1, 8)},
        {"after today: ignored", kDay + 2, false, kNow},
    };
    for (const Case& c : cases) {
        ReportMomentChoice choice;
        choice.Reset(Times(), kNow);
        EXPECT_EQ(choice.ChooseDate(c.date, kNow), c.taken) << c.name;
        EXPECT_EQ(choice.RecordChosen(), c.taken) << c.name;
        EXPECT_TRUE(Near(choice.Moment(), c.moment)) << c.name;
    }
}

TEST(ReportMoment, TimeStepsMoveRecordByRecordOnTheChosenDate)
{
    ReportMomentChoice choice;
    choice.Reset(Times(), kNow);
    ASSERT_TRUE(choice.ChooseDate(kDay, kNow)); // 02:00:10
    struct Step
    {
        const char* name;
        double timeOfDay; // what the picker shows after the user's step
        double moment;
        bool chosen;
    } steps[] = {
        {"up past the day's last record: stays", 3 / 24.0 + 10 * kSec, At(kDay, 2), true},
        {"down an hour", 1 / 24.0 + 10 * kSec, At(kDay, 1), true},
        {"down again", 0 / 24.0 + 10 * kSec, At(kDay, 0), true},
        // 00 -> 23 is a step back (to the day before, so the moment stays), not forward.
        {"hours 00 to 23", 23 / 24.0 + 10 * kSec, At(kDay, 0), true},
        {"up an hour", 1 / 24.0 + 10 * kSec, At(kDay, 1), true},
        {"minutes up by one", 1 / 24.0 + 70 * kSec, At(kDay, 2), true},
    };
    for (const Step& s : steps) {
        choice.StepTime(s.timeOfDay, kNow);
        EXPECT_TRUE(Near(choice.Moment(), s.moment)) << s.name;
        EXPECT_EQ(choice.RecordChosen(), s.chosen) << s.name;
    }
}

TEST(ReportMoment, FromTheCurrentValuesBackAndForthAgain)
{
    ReportMomentChoice choice;
    choice.Reset(Times(), kNow);
    choice.StepTime(8.25 / 24, kNow); // an hour down from 09:15: the newest record
    EXPECT_TRUE(choice.RecordChosen());
    EXPECT_TRUE(Near(choice.Moment(), At(kDay + 1, 8)));
    choice.StepTime(9.0 / 24 + 10 * kSec, kNow); // an hour up: past the newest
    EXPECT_FALSE(choice.RecordChosen());
    EXPECT_TRUE(Near(choice.Moment(), kNow));

    ReportMomentChoice empty; // a base without records takes the time as it is
    empty.Reset({}, kNow);
    EXPECT_TRUE(empty.ChooseDate(kDay, kNow));
    empty.StepTime(0.5, kNow);
    EXPECT_TRUE(Near(empty.Moment(), kDay + 0.5));
}
