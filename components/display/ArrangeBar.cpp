/*
 * Implements a slider panel whose arrows each hold a value clamped to Min..Max in values_.
 * Geometry comes from helpers fed a Metrics snapshot; painting stores each arrow's hit rectangle,
 * and MouseDown tests presses against those, so hit tests follow the last paint. A press on an
 * arrow starts a drag and creates a hint label, each move turns the mouse position into a value
 * and reports it, and release deletes the hint and ends the drag.
 */
#include "components/display/ArrangeBar.h"

#include "components/display/BevelLines.h"
#include "components/display/FloatFormat.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace display {

namespace {

constexpr int kBarPen = 0x808080;
constexpr int kCrawlerFace = 0xC0C0C0;

} // namespace

TArrangeBar::TArrangeBar(QWidget* parent)
    : QFrame(parent), color_(static_cast<int>(utils::clBtnFace))
{
    resize(200, 20);
    // The bar's offset depends on the size just set.
    RecomputeBarOffset();
}

TArrangeBar::~TArrangeBar()
{
    ReleaseHint();
}

ArrangeBarMetrics TArrangeBar::Metrics() const
{
    ArrangeBarMetrics m;
    m.Width = width();
    m.Height = height();
    m.Orientation = orientation_;
    m.CrawlerThick = crawlerThick_;
    m.Min = min_;
    m.Max = max_;
    return m;
}

void TArrangeBar::RecomputeBarOffset()
{
    barOffset_ = BarOffsetFor(Metrics(), barThick_);
}

void TArrangeBar::SetArrangeCount(int value)
{
    // Keeps every index below ArrangeCount inside the fixed arrays: 20 becomes 16 and -1 becomes
    // 0; values of arrows no longer shown are kept.
    value = qBound(0, value, kMaxArrangeCount);
    if (arrangeCount_ == value)
        return;
    arrangeCount_ = value;
    repaint();
}

void TArrangeBar::SetBarColor(int value)
{
    if (barColor_ == value)
        return;
    barColor_ = value;
    repaint();
}

void TArrangeBar::SetColor(int value)
{
    if (color_ == value)
        return;
    color_ = value;
    // update schedules the paint, where the other setters call repaint to paint at once.
    update();
}

void TArrangeBar::SetBarThick(int value)
{
    if (barThick_ == value)
        return;
    barThick_ = value;
    RecomputeBarOffset();
    repaint();
}

void TArrangeBar::SetCrawler(TCrawlerType value)
{
    if (crawler_ == value)
        return;
    crawler_ = value;
    repaint();
}

void TArrangeBar::SetCrawlerThick(int value)
{
    if (crawlerThick_ == value)
        return;
    crawlerThick_ = value;
    repaint();
}

void TArrangeBar::SetMax(double value)
{
    if (max_ == value)
        return;
    max_ = value;
    // Every stored value, shown or not, is pulled within the new limit.
    for (double& v : values_)
        v = qMin(v, max_);
    repaint();
}

void TArrangeBar::SetMin(double value)
{
    if (min_ == value)
        return;
    min_ = value;
    for (double& v : values_)
        v = qMax(v, min_);
    repaint();
}

void TArrangeBar::SetBarOrientation(TBarOrientation value)
{
    if (orientation_ == value)
        return;
    orientation_ = value;
    // Swapping width and height turns the panel, so 200 x 20 becomes 20 x 200; SetBounds then
    // recomputes the offset.
    SetBounds(x(), y(), height(), width());
}

void TArrangeBar::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    RecomputeBarOffset();
    update();
}

void TArrangeBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    RecomputeBarOffset();
}

double TArrangeBar::GetValue(int index) const
{
    if (index < 0 || index >= arrangeCount_)
        return 0.0;
    return values_[index];
}

void TArrangeBar::SetValue(int index, double value)
{
    if (index < 0 || index >= arrangeCount_)
        return;
    // The minimum is applied last, so it wins if Min exceeds Max; with 0..100, 150 is stored as
    // 100. The bar repaints even when the value is unchanged.
    values_[index] = qMax(qMin(value, max_), min_);
    repaint();
}

QRect TArrangeBar::ArrowRect(int index) const
{
    // Checked against the array size, not ArrangeCount, so a hidden arrow gives the rectangle it
    // had when last painted, or an empty one if it was never painted.
    if (index < 0 || index >= kMaxArrangeCount)
        return {};
    return arrowRects_[index];
}

void TArrangeBar::PaintBar(QPainter& painter) const
{
    painter.setPen(QPen(utils::ColorFromNumber(kBarPen), 1));
    painter.setBrush(utils::ColorFromNumber(barColor_));
    const QRect bar = BarRect(Metrics(), barOffset_);
    if (bar.width() > 0 && bar.height() > 0)
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
}

void TArrangeBar::PaintArrow(QPainter& painter, int index)
{
    const ArrowPlace place = PlaceArrow(Metrics(), values_[index]);
    // Painting records the hit rectangle that MouseDown tests, which is why this method is not
    // const.
    arrowRects_[index] = ArrowHitRect(place);
    const CrawlerShape shape = MakeCrawler(crawler_, orientation_, place, HalfCrawler());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(utils::ColorFromNumber(kCrawlerFace));
    for (const QPolygon& body : shape.Bodies)
        painter.drawPolygon(body);
    for (const QLine& line : shape.Lines)
        painter.drawLine(line);
    utils::Canvas canvas(painter);
    painter.setPen(QPen(Qt::white, 1));
    for (const QPolygon& highlight : shape.Highlights) {
        canvas.MoveTo(highlight.first().x(), highlight.first().y());
        for (int k = 1; k < highlight.size(); ++k)
            canvas.LineTo(highlight[k].x(), highlight[k].y());
    }
}

void TArrangeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The panel: face colour inside a lowered inner bevel.
    painter.fillRect(rect(), utils::ColorFromNumber(color_));
    utils::Canvas canvas(painter);
    DrawBevelLines(canvas, rect(), utils::ColorFromNumber(utils::clBtnShadow),
                   utils::ColorFromNumber(utils::clBtnHighlight));
    PaintBar(painter);
    for (int i = 0; i < arrangeCount_; ++i)
        PaintArrow(painter, i);
}

void TArrangeBar::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    for (int i = 0; i < arrangeCount_; ++i) {
        // The lowest index wins where arrows overlap.
        if (arrowRects_[i].contains(x, y)) {
            dragIndex_ = i;
            ReleaseHint();
            // Any earlier hint is released first; the new tooltip label stays hidden until the
            // first move sets its text and visibility.
            hintWindow_ = new QLabel(this, Qt::ToolTip);
            return;
        }
    }
}

void TArrangeBar::MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton) || dragIndex_ < 0)
        return;
    // A crawler as long as the bar leaves no way to move: the value stays.
    const auto value = DragValue(Metrics(), x, y);
    if (!value)
        return;
    const int index = dragIndex_;
    SetValue(index, *value);
    // Read back after clamping, so the hint and both events report the stored value, not the
    // mouse's.
    const double stored = values_[index];
    if (hintWindow_) {
        hintWindow_->setText(
            FloatToStrF(stored, ffGeneral, 15, 0, FloatFormatSettings::FromLocale(QLocale())));
        hintWindow_->adjustSize();
        // Placed 18 pixels below the mouse, in screen coordinates, since the tooltip is a window
        // of its own.
        hintWindow_->move(mapToGlobal(QPoint(x, y + 18)));
        hintWindow_->setVisible(showValueHint_);
    }
    // Both events fire on every move, even when the value did not change.
    if (OnValueChange)
        OnValueChange(this, index, stored);
    if (OnChange)
        OnChange(this, index, stored);
}

void TArrangeBar::MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || dragIndex_ < 0)
        return;
    ReleaseHint();
    dragIndex_ = -1;
}

void TArrangeBar::ReleaseHint()
{
    if (hintWindow_)
        delete hintWindow_.data();
}

void TArrangeBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), p.x(), p.y());
}

void TArrangeBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(event->buttons(), p.x(), p.y());
}

void TArrangeBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(event->button(), p.x(), p.y());
}

} // namespace display
