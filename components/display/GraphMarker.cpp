// The interactive side of the graph panel: the marker with its read-out or locator, the
// mouse handling that places it, and the scrolling of a group of overlaid graphs.

#include "components/display/CustomGraph.h"
#include "utils/ClassName.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/DrawAttributes.h"
#include "utils/gui/FontMap.h"
#include "utils/gui/TextLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>

namespace display {

namespace {

// The read-out label's font, one for the whole program.
const utils::FONT_ATTRIB& LabelFont()
{
    // Built once on first use and shared by all graphs.
    static const utils::FONT_ATTRIB font =
        utils::MakeFontAttributes(QStringLiteral("System"), 10, utils::FontPitch::Default, 0, 0);
    return font;
}

const QString kUndefined = QStringLiteral("Неопределена");

} // namespace

// The box DrawTextLabel draws: the text width plus 3 pixels on each side.
int MarkerLabelWidth(const QString& text)
{
    // Measured with a font made from the label font's name and size.
    static const QFont font = utils::MakeFont(LabelFont().name, LabelFont().size);
    return QFontMetrics(font).horizontalAdvance(text) + 6;
}

void TCustomGraph::GetNearestPoints(int /*x*/, QPoint& /*p1*/, QPoint& /*p2*/) {}

// Turning the stored marker off hides the marker and repaints; turning it on leaves the display as
// it is.
void TCustomGraph::SetStoredMarker(bool value)
{
    if (value == storedMarker_)
        return;
    storedMarker_ = value;
    if (!value) {
        markerShown_ = false;
        Paint();
    }
}

void TCustomGraph::SetLocator(QWidget* locator)
{
    if (locator == locator_)
        return;
    RestoreLocatorParent();
    locator_ = locator;
    // The previous parent is kept for RestoreLocatorParent. Visibility is read before setParent
    // because reparenting a widget in Qt hides it.
    locatorHome_ = locator ? locator->parentWidget() : nullptr;
    if (locator) {
        const bool shown = !locator->isHidden();
        locator->setParent(parentGraph_ ? parentGraph_ : this);
        locator->setVisible(shown);
    }
}

// The locator goes back to the parent it had before it was given to the graph.
void TCustomGraph::RestoreLocatorParent()
{
    if (!locator_)
        return;
    const bool shown = !locator_->isHidden();
    locator_->setParent(locatorHome_);
    // A locator with no former parent stays hidden.
    locator_->setVisible(shown && locatorHome_);
    locator_ = nullptr;
    locatorHome_ = nullptr;
}

void TCustomGraph::MarkedPlace(QPainter& painter, int x, int y)
{
    // With an anchor set, x snaps between the nearest points; the base GetNearestPoints leaves
    // both at the cursor.
    if (locatorAnchor_ != 0) {
        QPoint p1(x, y);
        QPoint p2(x, y);
        GetNearestPoints(x, p1, p2);
        x = SnapMarkerX(x, locatorAnchor_, p1, p2);
    }
    // The snapped place is kept, so PaintMarkers redraws the marker at the same spot.
    markX_ = x;
    markY_ = y;

    painter.save();
    utils::Canvas canvas(painter);
    painter.setPen(QPen(utils::ColorFromNumber(markerColor_), 1, Qt::SolidLine));
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, clientHeight_ - 1);

    bool defined = false;
    // The horizontal line and the values appear only where the graph has a value at x; otherwise
    // the label reads the undefined text.
    const TFuncPoint point = XToFuncPoint(x, &defined);
    QString text = kUndefined;
    if (defined) {
        const int fy = FuncToY(point.Func);
        canvas.MoveTo(0, fy);
        canvas.LineTo(clientWidth_ - 1, fy);
        text = QStringLiteral("(") + argAxis_->Label(point.Arg) + QStringLiteral(" ") + argUnits_ +
               QStringLiteral("  :  ") + funcAxis_->Label(point.Func) + QStringLiteral(" ") +
               funcUnits_ + QStringLiteral(")");
    }
    const int w = locator_ ? locator_->width() : MarkerLabelWidth(text);
    // The read-out sits above the cursor by the locator's height, or by the label font size plus
    // 4.
    int lx = ReadoutLeft(x, w, clientWidth_, frameMargin_);
    int ly = y - (locator_ ? locator_->height() : LabelFont().size + 4);
    if (OnLocation)
        OnLocation(this, point.Arg, point.Func, lx, ly);
    if (!locator_) {
        utils::DrawTextLabel(canvas, LabelFont(), utils::clInfoBk,
                             QRect(QPoint(0, 0), QPoint(clientWidth_ - 1, clientHeight_ - 1)), lx,
                             ly, text);
    } else {
        locator_->move(lx, ly);
        // A windowless read-out shows only as part of the group's image.
        if (utils::InheritsFromName(locator_, QStringLiteral("TGraphicControl")))
            locator_->render(&painter, QPoint(lx, ly), QRegion(),
                             QWidget::RenderFlags(QWidget::DrawChildren));
    }
    painter.restore();
}

void TCustomGraph::PaintMarkers(QPainter& canvas)
{
    if (markerShown_)
        MarkedPlace(canvas, markX_, markY_);
    // Children's markers are drawn on the same painter, after this graph's own marker.
    for (TCustomGraph* child : children_)
        if (child->markerShown_)
            child->MarkedPlace(canvas, child->markX_, child->markY_);
}

// --- mouse ----------------------------------------------------------------------------

namespace {

// The read-outs of overlaid graphs stack downwards: each child's row lies below the
// previous one by its locator's height and a gap, or by a label's height.
int StackStep(const QWidget* locator)
{
    // A locator 20 pixels high gives a 30-pixel row; with no locator, two children sit 18 and 36
    // pixels below the cursor.
    return locator ? locator->height() + 10 : 18;
}

} // namespace

void TCustomGraph::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // The press is passed down to each child with its stacked y, and then the group's top graph
    // repaints once.
    mouseHeld_ = true;
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    if (button == Qt::LeftButton && showPlace_) {
        markX_ = x;
        markY_ = y;
        markerShown_ = true;
        if (locator_)
            locator_->show();
    }
    int childY = y;
    for (TCustomGraph* child : children_) {
        childY += StackStep(child->locator_);
        child->MouseDown(button, shift, x, childY);
    }
    if (button == Qt::LeftButton && parentGraph_ == this)
        Paint();
}

void TCustomGraph::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)
{
    const bool left = buttons.testFlag(Qt::LeftButton);
    if (OnMouseMove)
        OnMouseMove(this, left ? Qt::LeftButton : Qt::NoButton, shift, x, y);
    if (left) {
        markX_ = x;
        markY_ = y;
        // While dragging, the marker follows the cursor only when showPlace_ is set.
        markerShown_ = showPlace_;
    }
    int childY = y;
    for (TCustomGraph* child : children_) {
        childY += StackStep(child->locator_);
        child->MouseMove(buttons, shift, x, childY);
    }
    if (left && parentGraph_ == this)
        Paint();
}

void TCustomGraph::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    mouseHeld_ = false;
    // Releasing the left button hides the marker unless it is stored. Children get the unstacked
    // y, and OnMouseUp fires after them.
    if (button == Qt::LeftButton && !storedMarker_) {
        markerShown_ = false;
        if (locator_)
            locator_->hide();
    }
    for (TCustomGraph* child : children_)
        child->MouseUp(button, shift, x, y);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    if (button == Qt::LeftButton && parentGraph_ == this)
        Paint();
}

void TCustomGraph::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TCustomGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    MouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void TCustomGraph::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

// --- scrolling ------------------------------------------------------------------------

void TCustomGraph::BarAction(QScrollBar* bar, int action)
{
    // Only the slider actions listed here are passed on; any other action returns.
    TScrollCode code = scPosition;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = scLineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = scLineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scPageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scPageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scBottom;
        break;
    case QAbstractSlider::SliderMove:
        code = scTrack;
        break;
    default:
        return;
    }
    // The bar reports the position it is about to take; the handler may change it.
    int pos = bar->sliderPosition();
    CallHandler(bar, code, pos);
    bar->setSliderPosition(pos);
}

void TCustomGraph::CallHandler(QScrollBar* bar, TScrollCode code, int pos)
{
    // The horizontal bar uses the horizontal handler; any other bar uses the vertical one.
    const TScrollHandler& handler = bar == horzScrollBar_ ? horzHandler_ : vertHandler_;
    if (handler)
        handler(bar, code, pos);
}

void TCustomGraph::ScrollDraw(QScrollBar* sender, TScrollCode scrollCode, int& scrollPos)
{
    // The position and end-of-scroll codes are ignored.
    if (!sender || scrollCode == scPosition || scrollCode == scEndScroll)
        return;
    const bool horizontal = sender->orientation() == Qt::Horizontal;
    auto barOf = [horizontal](TCustomGraph* g) {
        return horizontal ? g->horzScrollBar_ : g->vertScrollBar_;
    };
    // The bar bounds the value to its range, and that bounded value is what every child bar
    // receives.
    barOf(this)->setValue(scrollPos);
    scrollPos = barOf(this)->value();
    for (TCustomGraph* child : children_)
        barOf(child)->setValue(scrollPos);
    Paint();
    if (horizontal) {
        // Children's handlers get this graph as sender but their own argument at the new position.
        if (OnArgScroll)
            OnArgScroll(this, ScrollPosToArg());
        for (TCustomGraph* child : children_)
            if (child->OnArgScroll)
                child->OnArgScroll(this, child->ScrollPosToArg());
    } else {
        if (OnFuncScroll)
            OnFuncScroll(this, ScrollPosToFunc());
        for (TCustomGraph* child : children_)
            if (child->OnFuncScroll)
                child->OnFuncScroll(this, child->ScrollPosToFunc());
    }
}

void TCustomGraph::SetScrollArg(double arg)
{
    // parentGraph_ is used without a check, so the graph must belong to a group; the group top's
    // handler and bar maximum decide the scroll.
    TCustomGraph* top = parentGraph_;
    int pos =
        ArgScrollPosition(arg, minArg_, maxArg_, GetArgViewRange(), top->horzScrollBar_->maximum());
    if (top->horzHandler_)
        top->horzHandler_(horzScrollBar_, scTrack, pos);
}

void TCustomGraph::SetScrollFunc(double func)
{
    TCustomGraph* top = parentGraph_;
    // Same path for the function axis: the position comes from baseValue_ up to maxFunc_ on the
    // top graph's vertical bar.
    int pos = FuncScrollPosition(func, baseValue_, maxFunc_, top->vertScrollBar_->maximum());
    if (top->vertHandler_)
        top->vertHandler_(vertScrollBar_, scTrack, pos);
}

} // namespace display
