// The object map's geometry as tables: the two views' centres, level rectangles for 0 to
// 25 levels, the plan's scale for odd sizes, suspension points and hits, the strip's
// pages and rows, the read-outs' tops and the Up/Down keys.

#include "workstation/model/ObjectMapGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace ws;

// The map area of the form at its design size.
const MapPicture kPicture = MapPictureOf(QSize(705, 362));

TEST(ObjectMapGeometry, PictureOfTheDesignMap)
{
    EXPECT_EQ(kPicture.SectionCenter, QPoint(186, 181));
    EXPECT_EQ(kPicture.PlanCenter, QPoint(538, 181));
    EXPECT_EQ(kPicture.PictureWidth, 292);
    EXPECT_EQ(kPicture.PictureHeight, 342);
    // Divisions truncate toward zero, also below zero.
    const MapPicture tiny = MapPictureOf(QSize(101, 15));
    EXPECT_EQ(tiny.SectionCenter, QPoint(35, 7));
    EXPECT_EQ(tiny.PlanCenter, QPoint(85, 7));
    EXPECT_EQ(tiny.PictureWidth, -10);
    EXPECT_EQ(tiny.PictureHeight, -5);
}

TEST(ObjectMapGeometry, LevelRectangles)
{
    struct Case
    {
        int levels;
        size_t count;
        MapRect lowest;
        MapRect highest;
    };
    const Case cases[] = {
        {0, 0, {}, {}},
        {-3, 0, {}, {}},
        {1, 1, {40, 10, 332, 352}, {40, 10, 332, 352}},
        {11, 11, {40, 321, 332, 352}, {40, 11, 332, 42}},
        {20, 20, {40, 335, 332, 352}, {40, 12, 332, 29}},
        {25, 20, {40, 335, 332, 352}, {40, 12, 332, 29}}, // at most 20 levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        const std::vector<MapRect> rects = LevelRects(c.levels, kPicture, 362);
        ASSERT_EQ(rects.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(rects.front(), c.lowest);
        EXPECT_EQ(rects.back(), c.highest);
        for (size_t i = 1; i < rects.size(); ++i)
            EXPECT_EQ(rects[i].Bottom, rects[i - 1].Top) << "levels stack without gaps";
    }
    // A picture lower than the level count has no room for levels.
    EXPECT_TRUE(LevelRects(5, MapPictureOf(QSize(101, 15)), 15).empty());
    EXPECT_TRUE(LevelRects(20, MapPictureOf(QSize(705, 39)), 39).empty());
}

TEST(ObjectMapGeometry, LevelHitsIncludeEdges)
{
    const std::vector<MapRect> rects = LevelRects(11, kPicture, 362);
    EXPECT_EQ(LevelAt(rects, QPoint(40, 352)), 0);
    EXPECT_EQ(LevelAt(rects, QPoint(332, 330)), 0);
    // The shared edge belongs to both: the upper level is selected last.
    EXPECT_EQ(LevelAt(rects, QPoint(100, 321)), 1);
    EXPECT_EQ(LevelAt(rects, QPoint(100, 11)), 10);
    EXPECT_EQ(LevelAt(rects, QPoint(39, 330)), -1);
    EXPECT_EQ(LevelAt(rects, QPoint(100, 5)), -1);
    EXPECT_EQ(LevelAt({}, QPoint(100, 100)), -1);
}

TEST(ObjectMapGeometry, PlanScaleForOddSizes)
{
    struct Case
    {
        int sizeL, sizeW;
        bool drawn;
        double k;
        int halfW, halfH;
    };
    const Case cases[] = {
        {6, 6, true, 292.0 / 6, 146, 146},
        {7, 3, true, 292.0 / 7, 146, 62},  // 3 k = 125.14 rounds
                                           // to 125
        {3, 5, true, 342.0 / 5, 102, 171}, // 3 k = 205.2
        {5, 9, true, 38.0, 95, 171},
        {0, 6, false, 0, 0, 0},
        {6, 0, false, 0, 0, 0},
        {-4, 6, false, 0, 0, 0},
        {6, -1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.sizeL).arg(c.sizeW).toStdString());
        const std::optional<PlanScale> s = PlanScaleOf(c.sizeL, c.sizeW, kPicture);
        ASSERT_EQ(s.has_value(), c.drawn);
        if (!s)
            continue;
        EXPECT_DOUBLE_EQ(s->K, c.k);
        EXPECT_EQ(s->HalfWidth, c.halfW);
        EXPECT_EQ(s->HalfHeight, c.halfH);
    }
    // No room for a plan at all.
    EXPECT_FALSE(PlanScaleOf(6, 6, MapPictureOf(QSize(101, 15))).has_value());
}

TEST(ObjectMapGeometry, SuspensionPointsStandApartAndAreHit)
{
    const std::optional<PlanScale> scale = PlanScaleOf(6, 6, kPicture);
    EXPECT_EQ(TSBPoints(0, kPicture, scale).size(), 0u);
    EXPECT_EQ(TSBPoints(1, kPicture, scale), std::vector<QPoint>{kPicture.PlanCenter});
    // Four on a ring of 0.6 x 146 = 87.6 pixels, the first at the top, then clockwise.
    const std::vector<QPoint> four = TSBPoints(4, kPicture, scale);
    EXPECT_EQ(four, (std::vector<QPoint>{{538, 93}, {626, 181}, {538, 269}, {450, 181}}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TSBAt(four, four[size_t(i)] + QPoint(16, -16)), i);
    EXPECT_EQ(TSBAt(four, QPoint(538, 93 + 17)), -1);
    EXPECT_EQ(TSBAt(four, kPicture.PlanCenter), -1);
    // The temperature circles stay inside the outline (146 - 88) and apart from each
    // other (half the distance to the neighbour, 62.2).
    EXPECT_DOUBLE_EQ(TSBCircleRadius(four, kPicture, *scale), 146.0 - 88.0);
    const std::optional<PlanScale> wide = PlanScaleOf(1, 1, kPicture); // k = 292
    const std::vector<QPoint> eight = TSBPoints(8, kPicture, wide);
    const QPoint d = eight[0] - eight[1];
    EXPECT_NEAR(TSBCircleRadius(eight, kPicture, *wide), std::hypot(d.x(), d.y()) / 2, 1e-9);
    // One suspension at the centre: 3.2 map units, within the outline.
    PlanScale small{10.0, 146, 146};
    EXPECT_DOUBLE_EQ(TSBCircleRadius({kPicture.PlanCenter}, kPicture, small), 32.0);
    // Without an outline the ring keeps inside the picture.
    const std::vector<QPoint> noOutline = TSBPoints(2, kPicture, std::nullopt);
    EXPECT_EQ(noOutline, (std::vector<QPoint>{{538, 181 - 88}, {538, 181 + 88}}));
}

TEST(ObjectMapGeometry, LeaderLines)
{
    const MapRect level{40, 321, 332, 352};
    EXPECT_EQ(SectionLeaderEnd(level, true), QPoint(40, 334));
    EXPECT_EQ(SectionLeaderEnd(level, false), QPoint(40, 338));
    EXPECT_EQ(PlanLeaderEnd(QPoint(626, 181), true), QPoint(626, 179));
    EXPECT_EQ(PlanLeaderEnd(QPoint(626, 181), false), QPoint(626, 183));
    EXPECT_EQ(LeaderLine(87, kMaxLeaderReach, QPoint(40, 334)),
              (std::vector<QPoint>{{0, 87}, {25, 87}, {25, 334}, {40, 334}}));
}

TEST(ObjectMapGeometry, PointerAndLocalReadOutPlaces)
{
    const std::vector<MapRect> rects = LevelRects(11, kPicture, 362);
    EXPECT_EQ(LevelArrowPos(rects[0], rects[10], QSize(24, 24)), QPoint(335, (11 + 42 - 24) / 2));
    EXPECT_EQ(LevelPanelPos(rects[0], rects[0], QSize(24, 24), QSize(101, 49), 0),
              QPoint(359, (321 + 352 - 49) / 2));
    EXPECT_EQ(TSBArrowPos(QPoint(538, 93), QSize(24, 24)), QPoint(494, 81));
    EXPECT_EQ(TSBPanelPos(QPoint(538, 93), QSize(101, 49)), QPoint(488, 117));
}

TEST(ObjectMapGeometry, StripPages)
{
    struct Case
    {
        int sensors;
        std::vector<int> firstLevels; // pages in order from the start (-11)
    };
    const Case cases[] = {
        {15, {0, 11, 0, 11}}, {20, {0, 11, 0}}, {11, {0, 0}},     // no empty second page
        {6, {0, 0}},          {0, {0, 0}},      {25, {0, 11, 0}}, // at most 20 levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensors);
        int first = -kStripRowCount;
        for (int expected : c.firstLevels) {
            first = NextStripFirstLevel(first, c.sensors);
            EXPECT_EQ(first, expected);
        }
    }
}

TEST(ObjectMapGeometry, StripRowsGrowUpwards)
{
    // 15 levels: levels 1..11 with the lowest at the bottom, then 12..15.
    std::vector<StripRow> rows = StripRows(15, 0, 60, 32);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().Level, 0);
    EXPECT_EQ(rows.front().Top, 60 + 10 * 32);
    EXPECT_EQ(rows.back().Level, 10);
    EXPECT_EQ(rows.back().Top, 60);
    rows = StripRows(15, 11, 60, 32);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.front().Level, 11);
    EXPECT_EQ(rows.front().Top, 60 + 3 * 32);
    EXPECT_EQ(rows.back().Level, 14);
    EXPECT_EQ(rows.back().Top, 60);
    EXPECT_TRUE(StripRows(0, 0, 60, 32).empty());
    EXPECT_TRUE(StripRows(11, 11, 60, 32).empty());
    EXPECT_TRUE(StripRows(6, -11, 60, 32).empty());
}

TEST(ObjectMapGeometry, MeterTopsByShownReadOuts)
{
    struct Case
    {
        bool tmin, tave;
        MeterTops tops;
    };
    const Case cases[] = {
        {true, true, {62, 175, 288}},
        {true, false, {98, 236, 236}},
        {false, true, {98, 236, 236}},
        {false, false, {155, 155, 155}},
    };
    for (const Case& c : cases) {
        const MeterTops t = ArrangeMeterTops(c.tmin, c.tave);
        EXPECT_EQ(t.Tmax, c.tops.Tmax);
        EXPECT_EQ(t.Tave, c.tops.Tave);
        EXPECT_EQ(t.Tmin, c.tops.Tmin);
    }
}

TEST(ObjectMapGeometry, UpAndDownKeys)
{
    EXPECT_EQ(SteppedLevel(0, 6, true), 1);
    EXPECT_EQ(SteppedLevel(5, 6, true), 5) << "Up on the highest level";
    EXPECT_EQ(SteppedLevel(0, 6, false), 0) << "Down on level 0";
    EXPECT_EQ(SteppedLevel(3, 6, false), 2);
    EXPECT_EQ(SteppedLevel(0, 0, true), 0);
}

} // namespace
