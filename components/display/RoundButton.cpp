/*
 * Implements the round button widget. Setters store into colors_ or the button's own fields and
 * redraw. Left presses and releases move state_ through StateAfterPress and StateAfterRelease.
 * Paint draws what LayoutRoundButton computes for the current colours, state and size. OnPush and
 * OnPop are emitted only from SetState, so state set by code signals just as mouse clicks do.
 * RenderImage reuses Paint to draw into an image.
 */
#include "components/display/RoundButton.h"

#include "utils/gui/ColorNumber.h"

#include <QMouseEvent>
#include <QPainter>

namespace display {

namespace {

// Box right and bottom are exclusive, so the ellipse's rectangle is one pixel narrower and
// shorter. An empty or inverted box draws nothing.
void DrawBox(QPainter& painter, const BandBox& box)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.drawEllipse(QRect(box.x1, box.y1, box.width() - 1, box.height() - 1));
}

} // namespace

TRoundButton::TRoundButton(QWidget* parent) : QWidget(parent)
{
    // Nothing is filled outside the circle: the parent's background shows there.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    resize(48, 48);
}

void TRoundButton::SetBorderColor(int color)
{
    if (color == colors_.BorderColor)
        return;
    colors_.BorderColor = color;
    repaint();
}

void TRoundButton::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // Without a parent, the new caption is stored but not painted.
    if (parentWidget())
        repaint();
}

void TRoundButton::SetColor(int color)
{
    if (color == colors_.Color)
        return;
    colors_.Color = color;
    update();
}

void TRoundButton::SetContrast(int contrast)
{
    if (contrast == colors_.Contrast)
        return;
    colors_.Contrast = ClampContrast(contrast);
    repaint();
}

void TRoundButton::SetEdgeWidth(int width)
{
    // Clamping before the test means two widths that clamp alike count as no change.
    width = ClampEdgeWidth(width);
    if (width == colors_.EdgeWidth)
        return;
    colors_.EdgeWidth = width;
    repaint();
}

void TRoundButton::SetLuminousColor(int color)
{
    if (color == colors_.LuminousColor)
        return;
    colors_.LuminousColor = color;
    repaint();
}

void TRoundButton::SetLuminousModes(TLuminousModes modes)
{
    if (modes == colors_.LuminousModes)
        return;
    colors_.LuminousModes = modes;
    repaint();
}

void TRoundButton::SetStyle(TShape3DStyle style)
{
    if (style == colors_.Style)
        return;
    colors_.Style = style;
    repaint();
}

void TRoundButton::SetTabStop(bool tabStop)
{
    // The tab stop lives in the focus policy itself, StrongFocus or ClickFocus, and TabStop reads
    // it back from there.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    update();
}

void TRoundButton::SetFontColor(int color)
{
    if (color == fontColor_)
        return;
    fontColor_ = color;
    update();
}

void TRoundButton::SetState(TButtonState state)
{
    if (state == state_)
        return;
    state_ = state;
    // Only bsDisabled disables the widget; every other state enables it.
    setEnabled(state != bsDisabled);
    repaint();
    // Signals come after the repaint, and only for the down and up states.
    if (state == bsDown)
        Q_EMIT OnPush(this);
    else if (state == bsUp)
        Q_EMIT OnPop(this);
}

void TRoundButton::mousePressEvent(QMouseEvent* event)
{
    // Only an enabled left press takes focus and changes state. OnMouseDown is emitted for every
    // button either way.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        SetState(StateAfterPress(state_, fixed_));
    }
    Q_EMIT OnMouseDown(this, event->button(), event->position().toPoint());
}

void TRoundButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        SetState(StateAfterRelease(state_, fixed_));
        // OnClick needs the release to land inside the widget, and comes after the state update. A
        // plain button has already emitted OnPop by then.
        if (rect().contains(event->position().toPoint()))
            Q_EMIT OnClick(this);
    }
    Q_EMIT OnMouseUp(this, event->button(), event->position().toPoint());
}

void TRoundButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    repaint();
}

void TRoundButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    repaint();
}

void TRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

QImage TRoundButton::RenderImage() const
{
    // The image is at least 1x1, so a zero-sized widget still gives a valid image. The transparent
    // fill leaves the corners outside the circle see-through.
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void TRoundButton::Paint(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // The layout depends only on colours, state and size.
    const RoundButtonPicture picture = LayoutRoundButton(colors_, state_, w, h);

    painter.setPen(QPen(utils::ColorFromNumber(picture.rimPen), 1));
    painter.setBrush(utils::ColorFromNumber(picture.rimBrush));
    DrawBox(painter, BandBox{0, 0, w, h});

    // Bands are drawn in list order, outermost first, so each smaller ellipse covers the middle of
    // the one before.
    for (const RoundButtonBand& band : picture.bands) {
        const QColor color = utils::ColorFromNumber(band.color);
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        DrawBox(painter, band.box);
    }

    painter.setBrush(Qt::NoBrush);
    // The focus ring shows only on tab-stop buttons, 5 pixels inside the edge.
    if (TabStop() && hasFocus()) {
        painter.setPen(QPen(utils::ColorFromNumber(0x404040), 1, Qt::DotLine));
        DrawBox(painter, BandBox{5, 5, w - 5, h - 5});
    }

    if (!caption_.isEmpty()) {
        painter.setFont(font());
        painter.setPen(utils::ColorFromNumber(fontColor_));
        const QFontMetrics metrics(font());
        // The caption is centred by halving with >>1, then shifted by textOffset down and right.
        // Width 48 and text width 20 give x 14, or 15 when down or exclusive.
        const int x = ((w - metrics.horizontalAdvance(caption_)) >> 1) + picture.textOffset;
        const int y = ((h - metrics.height()) >> 1) + picture.textOffset;
        painter.drawText(x, y + metrics.ascent(), caption_);
    }
}

} // namespace display
