// The report form's time ranges over the record times of a report base.

#include "workstation/model/TrendRange.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

TEST(TrendRange, PointsShownOverAnHourlyBase)
{
    // Forty days of hourly rows written to a report base as the data bus writes them.
    QTemporaryDir dir;
    platform::ManualClock clock(46000.0);
    platform::SetDefaultClock(&clock);
    scada::TRBTable table;
    table.SetFileName(QDir(dir.path()).filePath("Tmax"));
    table.RBFieldDefs().AddField(QStringLiteral("S000"), scada::rfDouble, 0);
    ASSERT_TRUE(table.CreateTable(24 * 40, 0));
    table.Open();
    for (int h = 0; h < 24 * 40; ++h) {
        table.Edit();
        table.SetFloatValue(0, h % 30);
        table.Post();
        clock.advanceMs(3600'000);
    }
    platform::SetDefaultClock(nullptr);
    std::vector<double> args;
    for (table.First(); !table.Eof(); table.Next())
        args.push_back(table.GetRecordTime());
    table.Close();
    ASSERT_EQ(args.size(), 960u);

    // A plot 1000 pixels wide: 600 minutes, 25 hours, 8 days, 35 days.
    struct Case
    {
        TimeRange range;
        std::size_t shown;
    } cases[] = {
        {TimeRange::Shift, 11},
        {TimeRange::Day, 26},
        {TimeRange::Week, 8 * 24 + 1},
        {TimeRange::Month, 35 * 24 + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(args.size() - FirstShownPoint(args, c.range, 1000), c.shown) << int(c.range);
    EXPECT_EQ(FirstShownPoint({}, TimeRange::Month, 1000), 0u);
    EXPECT_EQ(RangeAxis(RangeOfIndex(3)).Format, ArgFormat::Date);
    EXPECT_EQ(RangeOfIndex(9), TimeRange::Shift);
}
