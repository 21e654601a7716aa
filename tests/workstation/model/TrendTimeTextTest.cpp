/*
 * Checks that TrendTimeText turns a time in seconds into a padded hour:minute text. It must keep
 * working for values past the int range and show dashes for NaN and infinity.
 */
#include "workstation/model/TrendTimeText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TrendTimeText, ShowsTheTimeOfDayOfLargeArguments)
{
    constexpr double kDay = 86400.0;
    // 14.12.2026 is day 46370 of the calendar: about 4e9 seconds, past INT_MAX.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {46370 * kDay + 17 * 3600 + 5 * 60 + 30, " 17:05 "},
        {46370 * kDay, " 00:00 "},
        {46370 * kDay + kDay - 1, " 23:59 "},
        {3600 * 9 + 60 * 7, " 09:07 "},
        {-60.0, " 23:59 "},
        {std::numeric_limits<double>::quiet_NaN(), " --:-- "},
        {std::numeric_limits<double>::infinity(), " --:-- "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ws::TrendTimeText(c.seconds).toStdString(), c.text) << c.seconds;
}

} // namespace
