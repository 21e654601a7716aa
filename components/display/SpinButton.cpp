/*
 * Draws and drives a pair of arrow buttons. A left press picks the half under the cursor and moves
 * focus to the focus control. It then clicks once at once and starts the repeat timer with the
 * initial delay. Each timeout restarts the timer with the period and clicks again until release,
 * or until the button is hidden or disabled. pressed_ is the shared state: Click reads it to pick
 * the signal, paintEvent to sink a half, and release or Repeat clear it.
 */
#include "components/display/SpinButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace display {

SpinHalf SpinHalfAt(QSize size, QPoint point)
{
    if (!QRect(QPoint(0, 0), size).contains(point))
        return SpinHalf::None;
    // With the default height of 17, h / 2 is 8: rows 0 to 7 are Up and rows 8 to 16 are Down, the
    // same split paintEvent draws.
    return point.y() < size.height() / 2 ? SpinHalf::Up : SpinHalf::Down;
}

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(15, 17);
    connect(&repeat_, &QTimer::timeout, this, &TSpinButton::Repeat);
}

void TSpinButton::SetRepeatTiming(int initialDelayMs, int periodMs)
{
    initialDelayMs_ = initialDelayMs;
    periodMs_ = periodMs;
}

void TSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const SpinHalf half = SpinHalfAt(size(), event->position().toPoint());
    if (half == SpinHalf::None)
        return;
    if (focusControl_ && !focusControl_->hasFocus())
        focusControl_->setFocus(Qt::MouseFocusReason);
    // Set before Click, which reads pressed_ to choose the signal.
    pressed_ = half;
    update();
    Click();
    // The click handler may have taken the button away (a modal box): only repeat while
    // the press lasts.
    if (pressed_ != SpinHalf::None)
        repeat_.start(initialDelayMs_);
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Stopped before pressed_ is cleared, so no timeout can click after the release.
    repeat_.stop();
    pressed_ = SpinHalf::None;
    update();
}

void TSpinButton::Repeat()
{
    // A button hidden or disabled while held drops its press instead of clicking.
    if (!isVisible() || !isEnabled()) {
        repeat_.stop();
        pressed_ = SpinHalf::None;
        return;
    }
    // The first wait is the initial delay, each later one the period: with 400 and 100, clicks
    // come at 0, 400, 500 and 600 ms.
    repeat_.start(periodMs_);
    Click();
}

void TSpinButton::Click()
{
    if (pressed_ == SpinHalf::Up)
        Q_EMIT OnUpClick(this);
    else if (pressed_ == SpinHalf::Down)
        Q_EMIT OnDownClick(this);
}

void TSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int h = height() / 2;
    // With an odd height the lower half gets the extra row: 17 splits into 8 and 9.
    const QRect halves[2] = {QRect(0, 0, width(), h), QRect(0, h, width(), height() - h)};
    const QPalette& colors = palette();
    for (int i = 0; i < 2; ++i) {
        const QRect r = halves[i];
        const bool down = pressed_ == (i == 0 ? SpinHalf::Up : SpinHalf::Down);
        painter.fillRect(r, colors.button());
        // Bevel: light top-left and dark bottom-right when raised, the reverse when pressed.
        const QColor topLeft = down ? colors.dark().color() : colors.light().color();
        const QColor bottomRight = down ? colors.light().color() : colors.dark().color();
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());

        // A small triangle in the middle, pointing up or down; one pixel lower-right when
        // pressed.
        const int shift = down ? 1 : 0;
        const int cx = r.center().x() + shift;
        const int cy = r.center().y() + shift;
        // For the 15 x 8 upper half: min(15 - 6, 8 - 2) / 2 = 3, so the arrow is 6 wide. The floor
        // of 1 keeps a tiny button from getting an empty arrow.
        const int half = std::max(1, std::min(r.width() - 6, r.height() - 2) / 2);
        QPolygon arrow;
        if (i == 0)
            arrow << QPoint(cx - half, cy + half / 2) << QPoint(cx + half, cy + half / 2)
                  << QPoint(cx, cy - half / 2);
        else
            arrow << QPoint(cx - half, cy - half / 2) << QPoint(cx + half, cy - half / 2)
                  << QPoint(cx, cy + half / 2);
        // A disabled button draws its arrows in the mid colour.
        const QColor ink = isEnabled() ? colors.buttonText().color() : colors.mid().color();
        painter.setPen(ink);
        painter.setBrush(ink);
        painter.drawPolygon(arrow);
    }
}

} // namespace display
