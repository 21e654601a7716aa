/*
 * Holds the meter's settings and draws them as a bar of cells. Every setter returns early when the
 * value is unchanged, stores it and then either repaints at once or schedules a paint with update.
 * The three LED colours and the LED contrast share the unlit shades in colorLEDOff_, which
 * RecomputeShades rebuilds whenever either changes. Cells packs the current state into
 * LEDMeterSettings and hands it to LayoutLEDMeter. Paint fills the cells and then draws the bevel
 * over them. Mouse events only forward to the OnClick and OnDblClick callbacks.
 */
#include "components/display/LEDMeter.h"

#include "components/display/BevelLines.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"

#include <QMouseEvent>
#include <QPainter>

namespace display {

TLEDMeter::TLEDMeter(QWidget* parent) : QWidget(parent)
{
    resize(143, 16);
    // Fills colorLEDOff_ from the default LED colours, so the first paint already has its unlit
    // shades.
    RecomputeShades();
}

template <typename T> void TLEDMeter::SetAndPaint(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    repaint();
}

void TLEDMeter::SetBevelContrast(TBevelContrast value)
{
    SetAndPaint(bevelContrast_, value);
}
void TLEDMeter::SetBevelStyle(TBevelCut value)
{
    SetAndPaint(bevelStyle_, value);
}
void TLEDMeter::SetColorSeparator(int value)
{
    SetAndPaint(colorSeparator_, value);
}
void TLEDMeter::SetDirection(TMeterDirection value)
{
    SetAndPaint(direction_, value);
}
void TLEDMeter::SetSingleLED(bool value)
{
    SetAndPaint(singleLED_, value);
}

void TLEDMeter::SetNumDigits(int value)
{
    if (value < 1)
        return;
    SetAndPaint(numDigits_, value);
}

void TLEDMeter::SetColorLED(int zone, int value)
{
    // Zone is an index 0..2 into colorLED_; only the SetColorLED1..3 wrappers call this.
    if (colorLED_[zone] == value)
        return;
    colorLED_[zone] = value;
    RecomputeShades();
    repaint();
}

void TLEDMeter::SetLEDContrast(qint16 value)
{
    if (ledContrast_ == value)
        return;
    ledContrast_ = value;
    RecomputeShades();
    update();
}

void TLEDMeter::RecomputeShades()
{
    // Each shade is the zone colour passed to utils::ColorAdjust with -10 × contrast, which is -60
    // for the default contrast of 6.
    for (int zone = 0; zone < 3; ++zone)
        colorLEDOff_[zone] = static_cast<int>(
            utils::ColorAdjust(static_cast<uint32_t>(colorLED_[zone]), -10 * ledContrast_));
}

void TLEDMeter::SetSpaceHeight(int value)
{
    if (spaceHeight_ == value)
        return;
    spaceHeight_ = value;
    update();
}

void TLEDMeter::SetSpaceWidth(int value)
{
    if (spaceWidth_ == value)
        return;
    spaceWidth_ = value;
    update();
}

void TLEDMeter::SetMax(int value)
{
    if (max_ == value)
        return;
    max_ = value;
    // Pulls both zone starts down so they never lie above the new maximum.
    startColor2_ = qMin(startColor2_, max_);
    startColor3_ = qMin(startColor3_, max_);
    repaint();
}

void TLEDMeter::SetMin(int value)
{
    if (min_ == value)
        return;
    min_ = value;
    startColor2_ = qMax(startColor2_, min_);
    startColor3_ = qMax(startColor3_, min_);
    repaint();
}

void TLEDMeter::SetPosition(int value)
{
    if (position_ == value)
        return;
    // The clamp applies qMin first, so with Min 0 and Max 100 a value of 150 becomes 100. When Min
    // exceeds Max, the result is Min.
    position_ = qMax(qMin(value, max_), min_);
    update(); // a stream of positions costs one paint per turn of the event loop
    Change();
}

void TLEDMeter::SetStartColor2(int value)
{
    if (startColor2_ == value)
        return;
    // Keeps StartColor2 ≤ StartColor3 by pushing zone 3's start up. With StartColor3 at 90,
    // setting StartColor2 to 95 moves both to 95.
    value = qMax(qMin(value, max_), min_);
    if (value > startColor3_)
        startColor3_ = value;
    startColor2_ = value;
    repaint();
}

void TLEDMeter::SetStartColor3(int value)
{
    if (startColor3_ == value)
        return;
    value = qMax(qMin(value, max_), min_);
    // Keeps StartColor2 ≤ StartColor3 by pulling zone 2's start down.
    if (value < startColor2_)
        startColor2_ = value;
    startColor3_ = value;
    repaint();
}

void TLEDMeter::Change()
{
    if (OnChange)
        OnChange(this);
}

std::vector<LEDMeterCell> TLEDMeter::Cells() const
{
    LEDMeterSettings s;
    s.Width = width();
    s.Height = height();
    s.Bevel = bevelStyle_ != bvNone;
    s.SpaceWidth = spaceWidth_;
    s.SpaceHeight = spaceHeight_;
    s.Direction = direction_;
    s.Min = min_;
    s.Max = max_;
    s.NumDigits = numDigits_;
    s.Position = position_;
    s.StartColor2 = startColor2_;
    s.StartColor3 = startColor3_;
    s.SingleLED = singleLED_;
    return LayoutLEDMeter(s);
}

void TLEDMeter::Paint(QPainter& painter)
{
    painter.setPen(QPen(utils::ColorFromNumber(colorSeparator_), 1));
    for (const LEDMeterCell& cell : Cells()) {
        // Cell zones run 1..3; the colour arrays are indexed 0..2.
        const int zone = cell.Zone - 1;
        painter.setBrush(
            utils::ColorFromNumber(cell.ShowsLitColor ? colorLED_[zone] : colorLEDOff_[zone]));
        // The outline covers the box's edge pixels, the brush its inside.
        painter.drawRect(cell.Box.adjusted(0, 0, -1, -1));
    }
    if (bevelStyle_ == bvNone)
        return;
    // The high contrast uses the button highlight colour against the shadow; otherwise the button
    // face colour is used.
    const QColor highlight = utils::ColorFromNumber(
        static_cast<int>(bevelContrast_ == bcHigh ? utils::clBtnHighlight : utils::clBtnFace));
    const QColor shadow = utils::ColorFromNumber(utils::clBtnShadow);
    utils::Canvas canvas(painter);
    // Raised draws the light edge first; lowered swaps the two colours.
    if (bevelStyle_ == bvRaised)
        DrawBevelLines(canvas, rect(), highlight, shadow);
    else
        DrawBevelLines(canvas, rect(), shadow, highlight);
}

void TLEDMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void TLEDMeter::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the widget does not count as a click, so dragging off the meter cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick(this);
    QWidget::mouseReleaseEvent(event);
}

void TLEDMeter::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace display
