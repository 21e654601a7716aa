/*
 * A meter's content is kept in an off-screen bitmap that is drawn by the descendant's UpdateMeter
 * and copied two pixels inside the bevels. Every setter except SetValue goes through Invalidate.
 * Invalidate re-places the caption by its alignment and schedules a repaint of the whole control.
 * RefreshContent only marks the bitmap stale and schedules a repaint of the content rectangle.
 * paintEvent then draws the content once, however many values arrived before it. MeterBitmap draws
 * stale content before returning it, so readers see what the next paint shows.
 */
#include "components/display/Meter.h"

#include "components/display/BevelLines.h"
#include "components/display/MeterCaption.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace display {

TMeter::TMeter(QWidget* parent)
    : QWidget(parent), color_(static_cast<int>(utils::clBtnFace)),
      fontColor_(static_cast<int>(utils::clWindowText))
{
    setFont(utils::MakeFont(QStringLiteral("MS Sans Serif"), 8));
    resize(185, 41);
}

template <typename T> void TMeter::SetAndInvalidate(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TMeter::SetBevelInner(TBevelCut value)
{
    SetAndInvalidate(bevelInner_, value);
}
void TMeter::SetBevelOuter(TBevelCut value)
{
    SetAndInvalidate(bevelOuter_, value);
}
void TMeter::SetCaption(const QString& value)
{
    SetAndInvalidate(caption_, value);
}
void TMeter::SetCaptionAlign(TCaptionAlignment value)
{
    SetAndInvalidate(captionAlign_, value);
}
void TMeter::SetColor(int value)
{
    SetAndInvalidate(color_, value);
}
void TMeter::SetFontColor(int value)
{
    SetAndInvalidate(fontColor_, value);
}

void TMeter::SetCaptionLeft(int value)
{
    if (captionLeft_ == value)
        return;
    // Switching to caNone stops SetCaptionBounds from overwriting the coordinate just given with
    // an aligned place.
    captionAlign_ = caNone;
    captionLeft_ = value;
    Invalidate();
}

void TMeter::SetCaptionTop(int value)
{
    if (captionTop_ == value)
        return;
    captionAlign_ = caNone;
    captionTop_ = value;
    Invalidate();
}

void TMeter::SetValue(double value)
{
    // NaN never equals NaN, so without the isnan test every NaN set would count as a change and
    // redraw the content.
    if (value_ == value || (std::isnan(value_) && std::isnan(value)))
        return;
    value_ = value;
    UpdateValue();
}

void TMeter::SetCaptionBounds()
{
    const QFontMetrics metrics(font());
    const QSize text(metrics.horizontalAdvance(caption_), metrics.height());
    const QPoint place =
        CaptionPlace(captionAlign_, size(), text, QPoint(captionLeft_, captionTop_));
    // With caNone, CaptionPlace returns the current coordinates, so they stay as they were.
    captionLeft_ = place.x();
    captionTop_ = place.y();
}

void TMeter::Invalidate()
{
    // The caption's place depends on the size and the font, so resize and font changes also come
    // here.
    SetCaptionBounds();
    update();
}

void TMeter::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    Invalidate();
}

QImage& TMeter::PrepareBitmap()
{
    // A control smaller than four pixels gets an empty bitmap rather than a negative size; the
    // default 185 x 41 gives 181 x 37.
    const QSize size(qMax(width() - 4, 0), qMax(height() - 4, 0));
    // The image is reallocated only when the size changes, but it is refilled on every call.
    if (bitmap_.size() != size)
        bitmap_ = QImage(size, QImage::Format_RGB32);
    bitmap_.fill(utils::ColorFromNumber(color_));
    return bitmap_;
}

void TMeter::RepaintCaption(utils::Canvas& canvas) const
{
    QPainter& painter = canvas.painter();
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font());
    canvas.setFontColor(utils::ColorFromNumber(fontColor_));
    canvas.TextOut(captionLeft_, captionTop_, caption_);
}

void TMeter::RefreshContent()
{
    // The bitmap is drawn when it is painted: a stream of values costs one drawing and one
    // paint per turn of the event loop, and none while the meter is hidden.
    contentStale_ = true;
    // The rectangle matches ContentRect when the bitmap already has the current size, so
    // paintEvent takes its copy-only branch.
    update(QRect(2, 2, qMax(width() - 4, 0), qMax(height() - 4, 0)));
}

void TMeter::DrawContent()
{
    // The flag is cleared first, so a read of MeterBitmap during UpdateMeter does not start a
    // second drawing.
    contentStale_ = false;
    UpdateMeter();
}

const QImage& TMeter::MeterBitmap() const
{
    if (contentStale_)
        const_cast<TMeter*>(this)->DrawContent(); // what the next paint would draw
    return bitmap_;
}

void TMeter::PaintBevels(QPainter& painter) const
{
    const QColor highlight = utils::ColorFromNumber(utils::clBtnHighlight);
    const QColor shadow = utils::ColorFromNumber(utils::clBtnShadow);
    utils::Canvas canvas(painter);
    QRect r = rect();
    // The inner bevel goes one pixel inside the outer one.
    for (TBevelCut cut : {bevelOuter_, bevelInner_}) {
        if (cut == bvNone)
            continue;
        if (cut == bvRaised)
            DrawBevelLines(canvas, r, highlight, shadow);
        else
            DrawBevelLines(canvas, r, shadow, highlight);
        // Only a drawn bevel moves the next one inwards; bvNone leaves the rectangle as it is.
        r.adjust(1, 1, -1, -1);
    }
}

QRect TMeter::ContentRect() const
{
    return QRect(QPoint(2, 2), bitmap_.size());
}

void TMeter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A paint of the content alone (a value change) only copies the bitmap.
    if (!ContentRect().contains(event->rect())) {
        PaintBevels(painter);
        DrawContent();
    } else if (contentStale_) {
        DrawContent();
    }
    painter.drawImage(2, 2, bitmap_);
}

void TMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then the caption is re-placed for the new size.
    Invalidate();
}

void TMeter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Invalidate();
}

} // namespace display
