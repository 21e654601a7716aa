#pragma once
// Painting of the object map's picture over its geometry (ObjectMapGeometry.h): the
// section with its levels in the legend colours of their maxima, the plan with the
// object's outline and its suspensions, and the leader lines from the object's read-outs
// to the hottest and coldest places.

#include "workstation/model/ObjectMapGeometry.h"

#include <QPainter>
#include <optional>
#include <vector>

namespace ws {

class PlantObject;

// What one picture shows.
struct ObjectMapScene
{
    const PlantObject* Object = nullptr;
    int ShowMode = 3; // 1 section, 2 plan, 3 both
    MapPicture Picture;
    std::vector<MapRect> Levels;
    std::vector<QPoint> Points;     // one per suspension
    std::optional<PlanScale> Scale; // none: no outline and no circles
    int SelectedTSB = -1;
    int TmaxY = 0;            // centre of the maximum's read-out
    std::optional<int> TminY; // centre of the minimum's read-out when shown
};

void PaintObjectMap(QPainter& painter, const ObjectMapScene& scene);
void PaintSection(QPainter& painter, const ObjectMapScene& scene);
void PaintPlan(QPainter& painter, const ObjectMapScene& scene);

// Colour numbers of the picture.
constexpr uint32_t kMaxLeaderColor = 0x0000FF; // red
constexpr uint32_t kMinLeaderColor = 0xFF0000; // blue

// The ring about a suspension point: the selected one lime, the others green; both turn
// to their alarm colour when the suspension's maximum is above TMAX.
uint32_t TSBRingColor(bool selected, bool aboveTMAX);

} // namespace ws
