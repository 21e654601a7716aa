#pragma once
// The arithmetic of the object map's picture: where the section and the plan sit in the
// map area, the level rectangles of the section, the plan's outline scale and suspension
// points, the leader lines to the hottest and coldest places, the strip of level
// read-outs and its pages, the places of the pointer and the local read-out, and the
// tops of the object's three read-outs. No widgets: the form paints over these.
//
// Rectangles are kept as the four edges the drawing uses (right and bottom exclusive
// when filled); a point on any edge counts as inside for the mouse.

#include <QPoint>
#include <QSize>
#include <optional>
#include <vector>

namespace ws {

struct MapRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(QPoint p) const
    {
        return p.x() >= Left && p.x() <= Right && p.y() >= Top && p.y() <= Bottom;
    }
    bool operator==(const MapRect&) const = default;
};

// Centres and sizes of the two views in a map area of the given size (W, H):
// section centre ((W - 40) / 4 + 20, H / 2), plan centre ((3W - 120) / 4 + 40, H / 2),
// picture height H - 20, picture width (W - 40) / 2 - 40, all divisions truncating.
struct MapPicture
{
    QPoint SectionCenter;
    QPoint PlanCenter;
    int PictureWidth = 0;
    int PictureHeight = 0;
};
MapPicture MapPictureOf(QSize map);

constexpr int kMaxMapLevels = 20;

// The section's level rectangles, level 0 lowest: each PictureHeight / n high, as wide
// as the picture about the section centre, level 0 ending 10 pixels above the bottom of
// an image `imageHeight` high. No rectangles for n <= 0 or a picture lower than n
// pixels; n is taken up to 20.
std::vector<MapRect> LevelRects(int levelCount, const MapPicture& picture, int imageHeight);

// The last level whose rectangle holds the point (edges included); -1 for none.
int LevelAt(const std::vector<MapRect>& levels, QPoint p);

// The plan's scale: k = min(PictureWidth / SIZEL, PictureHeight / SIZEW) pixels per map
// unit and the outline's half sizes round(SIZEL k) div 2 and round(SIZEW k) div 2.
// None when either size is 0 or less or the picture has no room (k <= 0).
struct PlanScale
{
    double K = 0;
    int HalfWidth = 0;
    int HalfHeight = 0;
};
std::optional<PlanScale> PlanScaleOf(int sizeL, int sizeW, const MapPicture& picture);

// Where the suspensions stand on the plan: one at the centre; several on a ring about
// the centre, the first at the top and the others clockwise, so that each can be pointed
// at. The ring keeps inside the outline (or inside the picture without one).
std::vector<QPoint> TSBPoints(int count, const MapPicture& picture,
                              const std::optional<PlanScale>& scale);

// Radius of a suspension's temperature circle: 3.2 k, but no more than half the distance
// between neighbouring points and no further out than the outline, so that the circles
// of several suspensions stay apart and inside the object.
double TSBCircleRadius(const std::vector<QPoint>& points, const MapPicture& picture,
                       const PlanScale& scale);

// Half the side of the square about a suspension point that the mouse hits.
constexpr int kTSBHitReach = 16;
// The last suspension whose point lies within kTSBHitReach in x and y; -1 for none.
int TSBAt(const std::vector<QPoint>& points, QPoint p);

// A leader line from the left edge at height fromY: `reach` pixels right, then up or
// down to end.y, then across to end.x.
std::vector<QPoint> LeaderLine(int fromY, int reach, QPoint end);
constexpr int kMaxLeaderReach = 25; // the hottest place, red
constexpr int kMinLeaderReach = 15; // the coldest place, blue
// End of a section leader on a level: its left edge, 2 pixels above (hottest) or below
// (coldest) the middle.
QPoint SectionLeaderEnd(const MapRect& level, bool hottest);
// End of a plan leader on a suspension: its point, 2 pixels above or below.
QPoint PlanLeaderEnd(QPoint point, bool hottest);

// The pointer and the local read-out beside a selected level: the pointer right of the
// levels, centred on the level; the read-out right of the pointer (its top in the map
// area, the image starting at imageTop).
QPoint LevelArrowPos(const MapRect& level0, const MapRect& level, QSize arrow);
QPoint LevelPanelPos(const MapRect& level0, const MapRect& level, QSize arrow, QSize panel,
                     int imageTop);
// ... and beside a selected suspension: the pointer left of it (centred on its height),
// the read-out under it.
QPoint TSBArrowPos(QPoint point, QSize arrow);
QPoint TSBPanelPos(QPoint point, QSize panel);

// The strip of level read-outs: 11 rows, the lowest level at the bottom.
constexpr int kStripRowCount = 11;
// The next page's first level: +11, back to 0 at 20 or more, and back to 0 when the
// suspension has no sensor on that page (a page is never shown empty).
int NextStripFirstLevel(int firstLevel, int sensorCount);
struct StripRow
{
    int Level = 0; // 0-based; shown as Level + 1
    int Top = 0;   // of the read-out and its marker; the number panel sits 7 lower
};
// The rows shown for `sensorCount` sensors from `firstLevel` on: at most 11, the first
// (lowest level) at stripTop + (k - 1) rowHeight, each further row rowHeight higher.
std::vector<StripRow> StripRows(int sensorCount, int firstLevel, int stripTop, int rowHeight);
constexpr int kStripNumberOffset = 7;

// Tops of the object's read-outs by how many are shown (the maximum always): three
// 62, 175, 288; two 98 and 236; one 155. Their captions stand 36 pixels higher.
struct MeterTops
{
    int Tmax = 0;
    int Tave = 0;
    int Tmin = 0;
};
MeterTops ArrangeMeterTops(bool tminShown, bool taveShown);
constexpr int kMeterCaptionRise = 36;

// The level Up or Down selects from `level`: one higher while below the top level, one
// lower while above level 0; the same level when there is nowhere to go.
int SteppedLevel(int level, int levelCount, bool up);

} // namespace ws
