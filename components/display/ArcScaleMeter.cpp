#include "components/display/ArcScaleMeter.h"

#include "components/display/RectScaleGeometry.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace display {

namespace {

// The library's box from (left, top) to (right, bottom), both exclusive; none where a
// corner lies beyond the coordinates a scale draws at (radii far larger than a picture).
std::optional<QRect> Box(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    if (!ScaleCoordinate(left) || !ScaleCoordinate(top) || !ScaleCoordinate(right) ||
        !ScaleCoordinate(bottom))
        return std::nullopt;
    return QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1));
}

// The box of a circle of radius r about the centre, grown by `grow` on the right and bottom.
std::optional<QRect> CircleBox(int cx, int cy, qint64 r, int grow)
{
    return Box(qint64(cx) - r, qint64(cy) - r, qint64(cx) + r + grow, qint64(cy) + r + grow);
}

// Qt counts angles in sixteenths of a degree, counterclockwise as ours. A start is taken
// within one turn (the angles of far values would not fit an int); a span is at most one.
int StartSixteenths(const ArcSpan& span)
{
    return qRound(std::fmod(span.Start, 360.0) * 16);
}

int SpanSixteenths(const ArcSpan& span)
{
    return qRound(span.Span * 16);
}

void DrawPie(QPainter& painter, const std::optional<QRect>& box, const ArcSpan& span)
{
    if (box && std::isfinite(span.Start) && std::isfinite(span.Span))
        painter.drawPie(*box, StartSixteenths(span), SpanSixteenths(span));
}

} // namespace

TArcScaleMeter::TArcScaleMeter(QWidget* parent) : TScaleMeter(parent), insideColor_(Color())
{
    resize(width(), width());
    centerX_ = width() / 2;
    centerY_ = height() / 2;
    extRad_ = width() / 2;
    // One pixel inside ExtRad - ScaleWidth until a radius or the width is set.
    intRad_ = width() / 2 - 61;
}

template <typename T> void TArcScaleMeter::SetAndInvalidate(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TArcScaleMeter::SetArrowType(TArrowType value)
{
    SetAndInvalidate(arrowType_, value);
}
void TArcScaleMeter::SetInsideColor(int value)
{
    SetAndInvalidate(insideColor_, value);
}
void TArcScaleMeter::SetScaleBegin(int value)
{
    SetAndInvalidate(begin_, value);
}
void TArcScaleMeter::SetScaleEnd(int value)
{
    SetAndInvalidate(end_, value);
}

void TArcScaleMeter::SetScaleCenterX(int value)
{
    DropScaleAnchor();
    SetAndInvalidate(centerX_, value);
}

void TArcScaleMeter::SetScaleCenterY(int value)
{
    DropScaleAnchor();
    SetAndInvalidate(centerY_, value);
}

namespace {

// A radius or a ring width far beyond any picture draws nothing more than one at the
// coordinate limit; held within it, the radius that follows the other two never overflows.
int ClampRadius(qint64 value)
{
    return int(std::clamp(value, -kMaxScaleCoordinate, kMaxScaleCoordinate));
}

} // namespace

void TArcScaleMeter::SetScaleExtRad(int value)
{
    value = ClampRadius(value);
    if (extRad_ == value)
        return;
    extRad_ = value;
    intRad_ = ClampRadius(qint64(extRad_) - scaleWidth_);
    Invalidate();
}

void TArcScaleMeter::SetScaleIntRad(int value)
{
    value = ClampRadius(value);
    if (intRad_ == value)
        return;
    intRad_ = value;
    extRad_ = ClampRadius(qint64(intRad_) + scaleWidth_);
    Invalidate();
}

void TArcScaleMeter::SetScaleWidth(int value)
{
    value = ClampRadius(value);
    if (scaleWidth_ == value)
        return;
    scaleWidth_ = value;
    intRad_ = ClampRadius(qint64(extRad_) - scaleWidth_);
    Invalidate();
}

ArcScale TArcScaleMeter::Scale() const
{
    ArcScale scale;
    scale.MinValue = MinValue();
    scale.MaxValue = MaxValue();
    scale.CenterX = centerX_;
    scale.CenterY = centerY_;
    scale.Begin = begin_;
    scale.End = end_;
    scale.ExtRad = extRad_;
    scale.IntRad = intRad_;
    return scale;
}

void TArcScaleMeter::RepaintScale(utils::Canvas& canvas)
{
    if (ScaleAnchor()) {
        centerX_ = (width() >> 1) - 1;
        centerY_ = (height() >> 1) - 1;
    }
    const int cx = centerX_;
    const int cy = centerY_;
    const ArcSpan span = ScaleSpan(begin_, end_);
    QPainter& painter = canvas.painter();
    painter.setPen(QPen(utils::ColorFromNumber(ScaleBorderColor()), 1));
    painter.setBrush(utils::ColorFromNumber(ScaleColor()));
    DrawPie(painter, CircleBox(cx, cy, extRad_, 1), span);
    RepaintSectors(canvas);
    painter.setPen(QPen(utils::ColorFromNumber(ScaleBorderColor()), 1));
    if (const auto box = CircleBox(cx, cy, intRad_, 1))
        painter.drawArc(*box, StartSixteenths(span), SpanSixteenths(span));
    const QColor inside = utils::ColorFromNumber(insideColor_);
    painter.setPen(QPen(inside, 1));
    painter.setBrush(inside);
    const auto insideBox = CircleBox(cx, cy, qint64(intRad_) - 1, 1);
    DrawPie(painter, insideBox, span);
    // The edges of the outer pie meet at the centre, where the smaller inside pie does not
    // cover every pixel of them: within the inside circle they take the inside colour.
    if (insideBox) {
        QPainterPath circle;
        circle.addEllipse(QRectF(*insideBox));
        painter.save();
        painter.setClipPath(circle);
        painter.setBrush(Qt::NoBrush);
        DrawPie(painter, CircleBox(cx, cy, extRad_, 1), span);
        painter.restore();
    }
}

void TArcScaleMeter::RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector)
{
    const ArcScale scale = Scale();
    const auto from = ArcValToAngle(scale, sector.Minimum());
    const auto to = ArcValToAngle(scale, sector.Maximum());
    // A sector without extent would make a full circle of the pie: nothing to draw.
    if (!from || !to || *from == *to)
        return;
    const qint64 r = qint64(sector.Width()) + intRad_;
    QPainter& painter = canvas.painter();
    const QColor color = utils::ColorFromNumber(sector.Color());
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    DrawPie(painter, CircleBox(centerX_, centerY_, r, 0), ScaleSpan(begin_ + *from, begin_ + *to));
}

void TArcScaleMeter::RepaintCut(utils::Canvas& canvas, int color, int length, double step)
{
    const ArcScale scale = Scale();
    canvas.painter().setPen(QPen(utils::ColorFromNumber(color), 1));
    for (const ArcStep& s : ArcSteps(scale, step)) {
        const auto outer = MeterXY(scale, s.Angle, double(intRad_) + length);
        const auto inner = MeterXY(scale, s.Angle, intRad_);
        if (!outer || !inner)
            continue;
        canvas.MoveTo(outer->x(), outer->y());
        canvas.LineTo(inner->x(), inner->y());
    }
}

void TArcScaleMeter::RepaintScaleValues(utils::Canvas& canvas)
{
    const int th = SelectScaleFont(canvas);
    auto measure = [&](double v) { return QSize(canvas.TextWidth(ScaleFont().String(v)), th); };
    for (const ArcLabel& label :
         ArcLabels(Scale(), MarkCutValue(), MarkCutLength(), MarkAlign(), measure))
        canvas.TextOut(label.Place.x(), label.Place.y(), ScaleFont().String(label.Value));
}

void TArcScaleMeter::RepaintArrow(utils::Canvas& canvas)
{
    const ArcScale scale = Scale();
    const auto angle = ArcValToAngle(scale, Value());
    if (!angle)
        return;
    canvas.painter().setPen(QPen(utils::ColorFromNumber(ArrowColor()), ArrowWidth()));
    const auto line = ArcArrowLine(scale, arrowType_, begin_ + *angle, ArrowLength(), ArrowWidth());
    if (!line)
        return;
    canvas.MoveTo(line->x1(), line->y1());
    canvas.LineTo(line->x2(), line->y2());
}

} // namespace display
