#include "components/display/ArcScaleMeter.h"

#include "components/display/ColorNumber.h"
#include "utils/gui/Canvas.h"

#include <QPainter>

namespace display {

namespace {

// The library's box from (left, top) to (right, bottom), both exclusive.
QRect Box(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

// Qt counts angles in sixteenths of a degree, counterclockwise as ours.
int Sixteenths(double degrees)
{
    return qRound(degrees * 16);
}

void DrawPie(QPainter& painter, const QRect& box, const ArcSpan& span)
{
    painter.drawPie(box, Sixteenths(span.Start), Sixteenths(span.Span));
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

void TArcScaleMeter::SetScaleExtRad(int value)
{
    if (extRad_ == value)
        return;
    extRad_ = value;
    intRad_ = extRad_ - scaleWidth_;
    Invalidate();
}

void TArcScaleMeter::SetScaleIntRad(int value)
{
    if (intRad_ == value)
        return;
    intRad_ = value;
    extRad_ = intRad_ + scaleWidth_;
    Invalidate();
}

void TArcScaleMeter::SetScaleWidth(int value)
{
    if (scaleWidth_ == value)
        return;
    scaleWidth_ = value;
    intRad_ = extRad_ - scaleWidth_;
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
    painter.setPen(QPen(QColorFromNumber(ScaleBorderColor()), 1));
    painter.setBrush(QColorFromNumber(ScaleColor()));
    DrawPie(painter, Box(cx - extRad_, cy - extRad_, cx + extRad_ + 1, cy + extRad_ + 1), span);
    RepaintSectors(canvas);
    painter.setPen(QPen(QColorFromNumber(ScaleBorderColor()), 1));
    painter.drawArc(Box(cx - intRad_, cy - intRad_, cx + intRad_ + 1, cy + intRad_ + 1),
                    Sixteenths(span.Start), Sixteenths(span.Span));
    const QColor inside = QColorFromNumber(insideColor_);
    painter.setPen(QPen(inside, 1));
    painter.setBrush(inside);
    DrawPie(painter, Box(cx - intRad_ + 1, cy - intRad_ + 1, cx + intRad_, cy + intRad_), span);
}

void TArcScaleMeter::RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector)
{
    const ArcScale scale = Scale();
    const auto from = ArcValToAngle(scale, sector.Minimum());
    const auto to = ArcValToAngle(scale, sector.Maximum());
    // A sector without extent would make a full circle of the pie: nothing to draw.
    if (!from || !to || *from == *to)
        return;
    const int r = sector.Width() + intRad_;
    QPainter& painter = canvas.painter();
    const QColor color = QColorFromNumber(sector.Color());
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    DrawPie(painter, Box(centerX_ - r, centerY_ - r, centerX_ + r, centerY_ + r),
            ScaleSpan(begin_ + *from, begin_ + *to));
}

void TArcScaleMeter::RepaintCut(utils::Canvas& canvas, int color, int length, double step)
{
    const ArcScale scale = Scale();
    canvas.painter().setPen(QPen(QColorFromNumber(color), 1));
    for (const ArcStep& s : ArcSteps(scale, step)) {
        const QPoint outer = MeterXY(scale, s.Angle, intRad_ + length);
        const QPoint inner = MeterXY(scale, s.Angle, intRad_);
        canvas.MoveTo(outer.x(), outer.y());
        canvas.LineTo(inner.x(), inner.y());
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
    canvas.painter().setPen(QPen(QColorFromNumber(ArrowColor()), ArrowWidth()));
    const QLine line =
        ArcArrowLine(scale, arrowType_, begin_ + *angle, ArrowLength(), ArrowWidth());
    canvas.MoveTo(line.x1(), line.y1());
    canvas.LineTo(line.x2(), line.y2());
}

} // namespace display
