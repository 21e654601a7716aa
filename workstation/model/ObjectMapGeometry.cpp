/*
 * Computes the pixel geometry of the object map from the map area's size. MapPictureOf splits the
 * area into a section half and a plan half, and its result feeds LevelRects, PlanScaleOf and
 * TSBPoints. The level rectangles and suspension points then drive hit tests, leader ends and
 * read-out places, while the plan scale also bounds the temperature circles. Strip paging, meter
 * tops and level stepping are plain arithmetic with no shared state.
 */
#include "workstation/model/ObjectMapGeometry.h"

#include "utils/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ws {

namespace {

constexpr double kTSBCircleUnits = 3.2; // map units
constexpr double kRingShare = 0.6;      // of the outline's smaller half size

} // namespace

MapPicture MapPictureOf(QSize map)
{
    const int w = map.width();
    const int h = map.height();
    MapPicture p;
    // For an 840 by 500 area: section centre (220, 250), plan centre (640, 250), picture 360 wide
    // and 480 high.
    p.SectionCenter = QPoint((w - 40) / 4 + 20, h / 2);
    p.PlanCenter = QPoint((3 * w - 120) / 4 + 40, h / 2);
    p.PictureHeight = h - 20;
    p.PictureWidth = (w - 40) / 2 - 40;
    return p;
}

std::vector<MapRect> LevelRects(int levelCount, const MapPicture& picture, int imageHeight)
{
    std::vector<MapRect> rects;
    const int n = std::min(levelCount, kMaxMapLevels);
    if (n <= 0)
        return rects;
    // With height 480 and 7 levels, each level is 68 pixels high, and the 4 pixels left over stay
    // unused at the top.
    const int h = picture.PictureHeight / n;
    if (h <= 0)
        return rects; // no room for a level
    MapRect r;
    r.Left = picture.SectionCenter.x() - picture.PictureWidth / 2;
    r.Right = picture.SectionCenter.x() + picture.PictureWidth / 2;
    r.Bottom = imageHeight - 10;
    r.Top = r.Bottom - h;
    // Each rectangle is the one below moved up by h, so neighbours share an edge.
    for (int i = 0; i < n; ++i) {
        rects.push_back(r);
        r.Top -= h;
        r.Bottom -= h;
    }
    return rects;
}

int LevelAt(const std::vector<MapRect>& levels, QPoint p)
{
    int found = -1;
    // Every level is tested and the last hit is kept, so a point on a shared edge selects the
    // higher level.
    for (int i = 0; i < int(levels.size()); ++i) {
        if (levels[size_t(i)].Contains(p))
            found = i;
    }
    return found;
}

std::optional<PlanScale> PlanScaleOf(int sizeL, int sizeW, const MapPicture& picture)
{
    if (sizeL <= 0 || sizeW <= 0)
        return std::nullopt;
    // The tighter fit wins: a 360 by 480 picture with sizes 12 by 8 gives k = min(30, 60) = 30,
    // and half sizes 180 and 120.
    const double k =
        std::min(double(picture.PictureWidth) / sizeL, double(picture.PictureHeight) / sizeW);
    if (!(k > 0))
        return std::nullopt;
    PlanScale s;
    s.K = k;
    s.HalfWidth = utils::RoundToInt(sizeL * k) / 2;
    s.HalfHeight = utils::RoundToInt(sizeW * k) / 2;
    return s;
}

std::vector<QPoint> TSBPoints(int count, const MapPicture& picture,
                              const std::optional<PlanScale>& scale)
{
    std::vector<QPoint> points;
    if (count <= 0)
        return points;
    const QPoint c = picture.PlanCenter;
    if (count == 1) {
        points.push_back(c);
        return points;
    }
    // Without a scale, half the smaller picture side is used; a negative half counts as 0, which
    // puts every point at the centre.
    const int half = scale ? std::min(scale->HalfWidth, scale->HalfHeight)
                           : std::min(picture.PictureWidth, picture.PictureHeight) / 2;
    const double r = std::max(0, half) * kRingShare;
    for (int i = 0; i < count; ++i) {
        // The angles start at -pi/2, which is the top since y grows downward. Four points at
        // radius 60 about (640, 250) go to (640, 190), (700, 250), (640, 310) and (580, 250).
        const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / count;
        points.emplace_back(c.x() + utils::RoundToInt(r * std::cos(a)),
                            c.y() + utils::RoundToInt(r * std::sin(a)));
    }
    return points;
}

double TSBCircleRadius(const std::vector<QPoint>& points, const MapPicture& picture,
                       const PlanScale& scale)
{
    // With k = 30 the radius starts at 96; it drops to 48 for a point 72 from the centre inside a
    // half size of 120, and to 30 for two points 60 apart.
    double radius = kTSBCircleUnits * scale.K;
    const int half = std::min(scale.HalfWidth, scale.HalfHeight);
    for (size_t i = 0; i < points.size(); ++i) {
        const QPoint c = points[i] - picture.PlanCenter;
        radius = std::min(radius, half - std::hypot(c.x(), c.y()));
        for (size_t j = i + 1; j < points.size(); ++j) {
            const QPoint d = points[i] - points[j];
            radius = std::min(radius, std::hypot(d.x(), d.y()) / 2);
        }
    }
    return std::max(0.0, radius);
}

int TSBAt(const std::vector<QPoint>& points, QPoint p)
{
    int found = -1;
    for (int i = 0; i < int(points.size()); ++i) {
        const QPoint d = p - points[size_t(i)];
        // The hit square is 33 pixels wide; where squares overlap, the later suspension wins.
        if (std::abs(d.x()) <= kTSBHitReach && std::abs(d.y()) <= kTSBHitReach)
            found = i;
    }
    return found;
}

std::vector<QPoint> LeaderLine(int fromY, int reach, QPoint end)
{
    return {QPoint(0, fromY), QPoint(reach, fromY), QPoint(reach, end.y()), end};
}

QPoint SectionLeaderEnd(const MapRect& level, bool hottest)
{
    // Applying ±4 before halving gives a 2-pixel shift about the middle.
    return QPoint(level.Left, (level.Top + level.Bottom + (hottest ? -4 : 4)) / 2);
}

QPoint PlanLeaderEnd(QPoint point, bool hottest)
{
    return QPoint(point.x(), point.y() + (hottest ? -2 : 2));
}

QPoint LevelArrowPos(const MapRect& level0, const MapRect& level, QSize arrow)
{
    return QPoint(level0.Right + 3, (level.Top + level.Bottom - arrow.height()) / 2);
}

QPoint LevelPanelPos(const MapRect& level0, const MapRect& level, QSize arrow, QSize panel,
                     int imageTop)
{
    return QPoint(arrow.width() + level0.Right + 3,
                  imageTop + (level.Top + level.Bottom - panel.height()) / 2);
}

QPoint TSBArrowPos(QPoint point, QSize arrow)
{
    return QPoint(point.x() - 20 - arrow.width(), point.y() - arrow.height() / 2);
}

QPoint TSBPanelPos(QPoint point, QSize panel)
{
    return QPoint(point.x() - panel.width() / 2, point.y() + 24);
}

int NextStripFirstLevel(int firstLevel, int sensorCount)
{
    // Pages go up by 11: with 15 sensors, 0 goes to 11, then 22 wraps to 0.
    int first = firstLevel + kStripRowCount;
    if (first >= kMaxMapLevels || first >= sensorCount)
        first = 0;
    return std::max(0, first);
}

std::vector<StripRow> StripRows(int sensorCount, int firstLevel, int stripTop, int rowHeight)
{
    std::vector<StripRow> rows;
    const int count = std::min(sensorCount, kMaxMapLevels);
    // The rows on this page: 15 sensors from level 11 give 4 rows.
    const int k = std::min(count - firstLevel, kStripRowCount);
    if (firstLevel < 0 || k <= 0)
        return rows;
    // The lowest level takes the bottom row: with stripTop 0, rowHeight 20 and 4 rows, the tops
    // are 60, 40, 20 and 0.
    const int bottomTop = (k - 1) * rowHeight + stripTop;
    for (int i = 0; i < k; ++i)
        rows.push_back({firstLevel + i, bottomTop - i * rowHeight});
    return rows;
}

MeterTops ArrangeMeterTops(bool tminShown, bool taveShown)
{
    // Tmax is always counted, so only the number of optional meters shown matters; with one of
    // them, Tave and Tmin share top 236.
    switch (1 + int(tminShown) + int(taveShown)) {
    case 3:
        return {62, 175, 288};
    case 2:
        return {98, 236, 236};
    default:
        return {155, 155, 155};
    }
}

int SteppedLevel(int level, int levelCount, bool up)
{
    // Both ends are clamped, so with no levels, up and down both return the level unchanged.
    if (up)
        return level < levelCount - 1 ? level + 1 : level;
    return level > 0 ? level - 1 : level;
}

} // namespace ws
