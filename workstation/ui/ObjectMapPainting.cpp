/*
 * Paints an object's map picture from a prepared scene. PaintObjectMap chooses section, plan or
 * both by ShowMode. The section fills each level rectangle with a gradient in the legend colour of
 * that level's maximum and labels it. The plan draws the outline filled in the colour of the
 * object's maximum, then the suspension circles, rings and titles. Leaders are drawn only when the
 * leader place indexes a shown level or point, and the minimum leader only when TminY is set. The
 * painter's brush and pen are changed, and the pen is left black.
 */
#include "workstation/ui/ObjectMapPainting.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/EventTexts.h"
#include "workstation/model/ObjectForm.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/ShapeDrawing.h"

#include <cmath>

namespace ws {

namespace {

constexpr uint32_t kRingSelectedColor = 0x00FF00;      // lime
constexpr uint32_t kRingSelectedAlarmColor = 0x4040FF; // light red
constexpr uint32_t kRingColor = 0x008000;              // green
constexpr uint32_t kRingAlarmColor = 0x0000C0;         // dark red
constexpr int kRingRadius = 20;

QColor C(uint32_t number)
{
    return utils::ColorFromNumber(number);
}

// Draws consecutive segments between the points; with fewer than two points nothing is drawn.
void DrawPolyline(QPainter& painter, const std::vector<QPoint>& points)
{
    for (size_t i = 1; i < points.size(); ++i)
        painter.drawLine(points[i - 1], points[i]);
}

void DrawLeader(QPainter& painter, uint32_t color, int fromY, int reach, QPoint end)
{
    painter.setPen(QPen(C(color), 1));
    DrawPolyline(painter, LeaderLine(fromY, reach, end));
}

// QRect's right and bottom are inclusive, hence the -1. For c=(50,40) and r=7.5, the bounds 42.5,
// 32.5, 57.5 and 47.5 truncate to 42, 32, 57 and 47, giving a 15x15 box from (42,32) to (56,46).
QRect CircleBox(QPoint c, double r)
{
    // Bounds truncated toward zero, as the drawing routine takes whole pixels.
    const int l = int(std::trunc(c.x() - r));
    const int t = int(std::trunc(c.y() - r));
    const int rr = int(std::trunc(c.x() + r));
    const int b = int(std::trunc(c.y() + r));
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

void DrawOutline(QPainter& painter, const PlantObject& o, QPoint c, const PlanScale& s)
{
    // The box is centred on c and spans HalfWidth and HalfHeight each way. The current pen and
    // brush are used, so the caller chooses a filled or a bare outline.
    const int x1 = c.x() - s.HalfWidth;
    const int y1 = c.y() - s.HalfHeight;
    const int x2 = c.x() + s.HalfWidth;
    const int y2 = c.y() + s.HalfHeight;
    const ObjectFormTraits* form = DrawnFormTraits(o.EffectiveForm());
    // Without drawn form traits, nothing is drawn.
    switch (form ? form->Plan : ObjectOutline::None) {
    case ObjectOutline::Rectangle:
        painter.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
        break;
    case ObjectOutline::Ellipse: // the capsule's plan
        painter.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
        break;
    case ObjectOutline::Rhombus: {
        utils::Canvas canvas(painter);
        DrawRhombus(canvas, x1, y1, x2, y2);
        break;
    }
    case ObjectOutline::None: // cylinders have no plan outline
        break;
    }
}

QString Title(const PlantObject& o, int i)
{
    // A missing suspension record gives an empty title.
    const TTSBRecord* r = o.GetTSB(i);
    return r ? TSBTitle(r->Number, o.TSBCount(), o.Number()) : QString();
}

} // namespace

uint32_t TSBRingColor(bool selected, bool aboveTMAX)
{
    // Selection chooses between the two pairs, and the alarm chooses the alarm colour within the
    // pair.
    if (selected)
        return aboveTMAX ? kRingSelectedAlarmColor : kRingSelectedColor;
    return aboveTMAX ? kRingAlarmColor : kRingColor;
}

void PaintObjectMap(QPainter& painter, const ObjectMapScene& scene)
{
    // A null object paints nothing, and so does a ShowMode other than 1, 2 or 3.
    if (!scene.Object)
        return;
    if (scene.ShowMode == 1 || scene.ShowMode == 3)
        PaintSection(painter, scene);
    if (scene.ShowMode == 2 || scene.ShowMode == 3)
        PaintPlan(painter, scene);
}

void PaintSection(QPainter& painter, const ObjectMapScene& scene)
{
    const PlantObject& o = *scene.Object;
    utils::Canvas canvas(painter);
    const QFontMetrics fm(painter.font());
    // The label box is measured once, on the first level's text, and every label is centred with
    // that width.
    const QSize extent(fm.horizontalAdvance(QStringLiteral("Уровень 1")), fm.height());
    for (int i = 0; i < int(scene.Levels.size()); ++i) {
        const MapRect& r = scene.Levels[size_t(i)];
        FillGradientRect(canvas, r.Left, r.Top, r.Right, r.Bottom,
                         TemperatureColor(o.GetLevelMax(i)));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.drawText(QPoint((r.Left + r.Right - extent.width()) / 2,
                                (r.Top + r.Bottom - extent.height()) / 2 + fm.ascent()),
                         QStringLiteral("Уровень %1").arg(i + 1));
    }
    // Leaders only to a place read in the last update.
    const auto maxPlace = o.LeaderMaxPlace();
    // The sensor index must fall within the scene's levels, or no leader is drawn.
    if (maxPlace && maxPlace->Sensor >= 0 && maxPlace->Sensor < int(scene.Levels.size()))
        DrawLeader(painter, kMaxLeaderColor, scene.TmaxY, kMaxLeaderReach,
                   SectionLeaderEnd(scene.Levels[size_t(maxPlace->Sensor)], true));
    const auto minPlace = o.LeaderMinPlace();
    if (scene.TminY && minPlace && minPlace->Sensor >= 0 &&
        minPlace->Sensor < int(scene.Levels.size()))
        DrawLeader(painter, kMinLeaderColor, *scene.TminY, kMinLeaderReach,
                   SectionLeaderEnd(scene.Levels[size_t(minPlace->Sensor)], false));
    painter.setPen(Qt::black);
}

void PaintPlan(QPainter& painter, const ObjectMapScene& scene)
{
    const PlantObject& o = *scene.Object;
    const QPoint c = scene.Picture.PlanCenter;
    // Limited by both the object's suspension count and the scene's points, so neither list is
    // indexed past its end.
    const int n = std::min<int>(o.TSBCount(), int(scene.Points.size()));
    painter.setPen(QPen(Qt::black, 1));
    // The outline is drawn first, filled in the colour of the object's maximum; without a scale
    // there is no outline and the circles get radius 0.
    if (scene.Scale) {
        painter.setBrush(C(TemperatureColor(o.MaxTemp())));
        DrawOutline(painter, o, c, *scene.Scale);
    }
    if (n > 1) {
        const double radius =
            scene.Scale ? TSBCircleRadius(scene.Points, scene.Picture, *scene.Scale) : 0;
        for (int i = 0; i < n; ++i) {
            const QPoint p = scene.Points[size_t(i)];
            const uint32_t color = TemperatureColor(o.GetTSBMax(i));
            // Circles smaller than one pixel are skipped. The border uses the fill colour adjusted
            // by -10.
            if (radius >= 1) {
                painter.setPen(QPen(C(utils::ColorAdjust(color, -10)), 1));
                painter.setBrush(C(color));
                painter.drawEllipse(CircleBox(p, radius));
            }
        }
        // The rings are drawn after all the circles, so no circle covers a ring.
        for (int i = 0; i < n; ++i) {
            const QPoint p = scene.Points[size_t(i)];
            painter.setPen(
                QPen(C(TSBRingColor(i == scene.SelectedTSB, o.GetTSBMax(i) > o.TMAX())), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(p, kRingRadius, kRingRadius);
        }
        // The outline is drawn again without fill, so its edge lies over the circles.
        if (scene.Scale) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            DrawOutline(painter, o, c, *scene.Scale);
        }
    } else if (n == 1) {
        // With a single suspension, the alarm comes from the object's alarm state, and no circle
        // or second outline is drawn.
        const bool alarm = o.AlarmState().Contains(saAboveTMAX);
        painter.setPen(QPen(C(TSBRingColor(scene.SelectedTSB == 0, alarm)), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(scene.Points[0], kRingRadius, kRingRadius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    const QFontMetrics fm(painter.font());
    for (int i = 0; i < n; ++i) {
        const QString title = Title(o, i);
        const QPoint p = scene.Points[size_t(i)];
        // Each title is centred on its point, both horizontally and vertically by its line height.
        painter.drawText(
            QPoint(p.x() - fm.horizontalAdvance(title) / 2, p.y() - fm.height() / 2 + fm.ascent()),
            title);
    }
    // Plan leaders are drawn only with more than one suspension, and the place's suspension index
    // must be below n.
    if (n > 1) {
        const auto maxPlace = o.LeaderMaxPlace();
        if (maxPlace && maxPlace->TSB >= 0 && maxPlace->TSB < n)
            DrawLeader(painter, kMaxLeaderColor, scene.TmaxY, kMaxLeaderReach,
                       PlanLeaderEnd(scene.Points[size_t(maxPlace->TSB)], true));
        const auto minPlace = o.LeaderMinPlace();
        if (scene.TminY && minPlace && minPlace->TSB >= 0 && minPlace->TSB < n)
            DrawLeader(painter, kMinLeaderColor, *scene.TminY, kMinLeaderReach,
                       PlanLeaderEnd(scene.Points[size_t(minPlace->TSB)], false));
    }
    painter.setPen(Qt::black);
}

} // namespace ws
