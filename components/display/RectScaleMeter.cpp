/*
 * Draws a scale instrument whose scale is a straight band. TRectScaleMeter keeps the band's
 * bounds, its position and the pointer kind, and Scale() packs them with the value range into a
 * RectScale. Every coordinate comes from the RectScaleGeometry functions, and anything they return
 * as empty is left undrawn. Setting a bound turns ScaleAnchor off and invalidates the control.
 * While the anchor is on, RepaintScale resizes the band to the control before drawing, so the
 * other Repaint* methods then work from those bounds through Scale().
 */
#include "components/display/RectScaleMeter.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"

#include <QPainter>

namespace display {

namespace {

void DrawLine(utils::Canvas& canvas, const std::optional<QLine>& line)
{
    // An empty line, which lies beyond the coordinate limit, draws nothing.
    if (!line)
        return;
    canvas.MoveTo(line->x1(), line->y1());
    canvas.LineTo(line->x2(), line->y2());
}

// The library's rectangle from (left, top) to (right, bottom), both exclusive: outline
// in the pen, inside in the brush. Not drawn when a corner lies beyond the coordinates
// a scale draws at.
void DrawBox(QPainter& painter, qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    // Corners may come in either order: a vertical sector's maximum has a smaller row than its
    // minimum, since values grow upwards.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // A box less than a pixel wide or tall is skipped.
    if (right - left < 1 || bottom - top < 1 || !ScaleCoordinate(left) || !ScaleCoordinate(top) ||
        !ScaleCoordinate(right) || !ScaleCoordinate(bottom))
        return;
    // A one-pixel pen strokes a QRect over its size plus one. Subtracting 1 keeps right and bottom
    // exclusive: left 0, right 404 gives width 403, covering columns 0 to 403.
    painter.drawRect(QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1)));
}

} // namespace

TRectScaleMeter::TRectScaleMeter(QWidget* parent) : TScaleMeter(parent)
{
    SetMaxValue(100);
    // Width 404 leaves the 400-pixel band the same 4-pixel margin that RepaintScale gives an
    // anchored band.
    resize(404, height());
    scaleHeight_ = height() - 4;
    SetShortCutValue(1);
    SetLongCutValue(5);
    SetMarkCutValue(10);
}

void TRectScaleMeter::SetArrowType(TArrowType value)
{
    if (arrowType_ == value)
        return;
    arrowType_ = value;
    Invalidate();
}

void TRectScaleMeter::SetScaleBound(int& field, int value)
{
    // This runs before the equality test, so writing a bound's current value still turns anchoring
    // off.
    DropScaleAnchor();
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TRectScaleMeter::SetScaleLeft(int value)
{
    SetScaleBound(scaleLeft_, value);
}
void TRectScaleMeter::SetScaleTop(int value)
{
    SetScaleBound(scaleTop_, value);
}
void TRectScaleMeter::SetScaleWidth(int value)
{
    SetScaleBound(scaleWidth_, value);
}
void TRectScaleMeter::SetScaleHeight(int value)
{
    SetScaleBound(scaleHeight_, value);
}

void TRectScaleMeter::SetScaleBounds(int left, int top, int width, int height)
{
    DropScaleAnchor();
    scaleLeft_ = left;
    scaleTop_ = top;
    scaleWidth_ = width;
    scaleHeight_ = height;
    Invalidate();
}

void TRectScaleMeter::SetScalePosition(TScalePosition value)
{
    if (scalePosition_ == value)
        return;
    // Only a change between horizontal and vertical turns the scale. A change between the two
    // sides of one orientation just repaints.
    const bool turned = IsVerticalScale(value) != IsVerticalScale(scalePosition_);
    scalePosition_ = value;
    if (!turned) {
        Invalidate();
        return;
    }
    // The band's and the control's width and height are swapped. SetScaleBounds also turns the
    // anchor off and invalidates.
    SetScaleBounds(scaleLeft_, scaleTop_, scaleHeight_, scaleWidth_);
    SetBounds(x(), y(), height(), width());
}

RectScale TRectScaleMeter::Scale() const
{
    RectScale scale;
    scale.MinValue = MinValue();
    scale.MaxValue = MaxValue();
    scale.Left = scaleLeft_;
    scale.Top = scaleTop_;
    scale.Width = scaleWidth_;
    scale.Height = scaleHeight_;
    scale.Position = scalePosition_;
    return scale;
}

std::optional<int> TRectScaleMeter::ValToOffset(double v) const
{
    return RectValToOffset(Scale(), v);
}

void TRectScaleMeter::RepaintScale(utils::Canvas& canvas)
{
    if (ScaleAnchor()) {
        // The fields are overwritten, not only used for this box, so later Scale() calls see the
        // anchored bounds too.
        scaleLeft_ = 0;
        scaleTop_ = 0;
        scaleWidth_ = width() - 4;
        scaleHeight_ = height() - 4;
    }
    QPainter& painter = canvas.painter();
    painter.setPen(QPen(utils::ColorFromNumber(ScaleBorderColor()), 1));
    painter.setBrush(utils::ColorFromNumber(ScaleColor()));
    // The sums are taken in qint64 so that large bounds cannot overflow int. DrawBox then skips
    // what lies beyond the limit.
    DrawBox(painter, scaleLeft_, scaleTop_, qint64(scaleLeft_) + scaleWidth_,
            qint64(scaleTop_) + scaleHeight_);
    RepaintSectors(canvas);
}

void TRectScaleMeter::RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector)
{
    const RectScale scale = Scale();
    const auto p1 = RectValToPos(scale, sector.Minimum());
    const auto p2 = RectValToPos(scale, sector.Maximum());
    // A sector is drawn only when both of its ends have a position.
    if (!p1 || !p2)
        return;
    QPainter& painter = canvas.painter();
    const QColor color = utils::ColorFromNumber(sector.Color());
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    if (IsVerticalScale(scalePosition_))
        DrawBox(painter, scaleLeft_, *p1, qint64(scaleLeft_) + scaleWidth_, *p2);
    else
        DrawBox(painter, *p1, scaleTop_, *p2, qint64(scaleTop_) + scaleHeight_);
}

void TRectScaleMeter::RepaintCut(utils::Canvas& canvas, int color, int length, double step)
{
    const RectScale scale = Scale();
    canvas.painter().setPen(QPen(utils::ColorFromNumber(color), 1));
    // The cuts the bitmap can show, no more than one a pixel.
    const int extent = IsVerticalScale(scalePosition_) ? height() : width();
    // The range runs one pixel past each edge of the control, so cuts on the border are kept.
    for (int p : RectCutPositions(scale, step, -1, extent + 1))
        DrawLine(canvas, RectCutLine(scale, p, length));
}

void TRectScaleMeter::RepaintScaleValues(utils::Canvas& canvas)
{
    const RectScale scale = Scale();
    const int th = SelectScaleFont(canvas);
    // Labels stand at the multiples of MarkCutValue within the range.
    for (double v : ScaleStepValues(MinValue(), MaxValue(), MarkCutValue())) {
        const auto p = RectValToPos(scale, v);
        if (!p)
            continue;
        const QString text = ScaleFont().String(v);
        const auto at = RectLabelPlace(scale, *p, QSize(canvas.TextWidth(text), th),
                                       MarkCutLength(), MarkAlign());
        if (at)
            canvas.TextOut(at->x(), at->y(), text);
    }
}

void TRectScaleMeter::RepaintArrow(utils::Canvas& canvas)
{
    const auto offset = ValToOffset(Value());
    // A scale without range, or an offset beyond the limit, draws no pointer.
    if (!offset)
        return;
    canvas.painter().setPen(QPen(utils::ColorFromNumber(ArrowColor()), ArrowWidth()));
    DrawLine(canvas, RectArrowLine(Scale(), arrowType_, *offset, ArrowLength()));
}

} // namespace display
