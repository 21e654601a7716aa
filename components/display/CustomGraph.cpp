/*
 * A function plotter that samples a definer at step_ intervals over the visible argument range and
 * draws axes, limit lines, the curve and a marker into an offscreen image, which paintEvent copies
 * to the screen. Graphs form groups one level deep: the top graph, its own parentGraph_, owns the
 * image and passes its calibrX_, frame margin, bar thicknesses and geometry to its hidden
 * children, which are painted onto its image with a common total function range. Paint on any
 * member goes to the top graph, and PaintLock holds it back while several settings change.
 * BoxResize derives client size, drawing rect and scroll bar ranges from ComputeGraphLayout, and
 * View packs them for the coordinate conversions.
 */
#include "components/display/CustomGraph.h"
#include "components/display/ThinLines.h"
#include "components/display/data/GraphLineRuns.h"

#include "utils/Numeric.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/MsgDlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace display {

namespace {

// Accepts only strictly positive finite values; zero, negatives, infinities and NaN, which fails
// the comparison, are refused.
bool Usable(double value)
{
    return value > 0.0 && std::isfinite(value);
}

// Holds Paint back while several settings change together.
class PaintLock
{
public:
    // Locks nest: Paint returns while the counter is above zero, and the destructor drops it again
    // on any way out of the guarded block.
    explicit PaintLock(int& lock) : lock_(lock) { ++lock_; }
    ~PaintLock() { --lock_; }
    PaintLock(const PaintLock&) = delete;
    PaintLock& operator=(const PaintLock&) = delete;

private:
    int& lock_;
};

} // namespace

TCustomGraph::TCustomGraph(QWidget* parent)
    : QWidget(parent), argAxis_(std::make_unique<TAxis>(this)),
      funcAxis_(std::make_unique<TAxis>(this)), backColor_(static_cast<int>(utils::clBtnFace)),
      parentGraph_(this)
{
    // Both axes are built alike; only this one is switched to function mode.
    funcAxis_->SetMode(amFunction);
    horzScrollBar_ = new QScrollBar(Qt::Horizontal, this);
    vertScrollBar_ = new QScrollBar(Qt::Vertical, this);
    // One handler redraws on scrolling for both bars; vertHandler_ is a copy of the same callable.
    horzHandler_ = [this](QScrollBar* sender, TScrollCode code, int& pos) {
        ScrollDraw(sender, code, pos);
    };
    vertHandler_ = horzHandler_;
    for (QScrollBar* bar : {horzScrollBar_, vertScrollBar_}) {
        // An empty range until BoxResize sets the maxima from the layout.
        bar->setRange(0, 0);
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { BarAction(bar, action); });
    }
    setFocusPolicy(Qt::NoFocus);
    // A panel's default width; the graph starts square.
    SetBounds(0, 0, 185, 185);
    // BoxResize keeps the vertical position's distance from the maximum, so starting at the
    // maximum keeps the vertical view at that end after every resize.
    vertScrollBar_->setValue(vertScrollBar_->maximum());
}

TCustomGraph::~TCustomGraph()
{
    // A top graph releases its children; a child removes itself from its top graph. parentGraph_
    // is cleared afterwards, so any later Paint on this graph returns at once.
    if (parentGraph_ == this)
        ReleaseChildren();
    else if (parentGraph_)
        parentGraph_->RemoteChildGraph(this);
    parentGraph_ = nullptr;
    RestoreLocatorParent();
}

// Every child becomes a graph of its own again, with a bitmap of its own.
void TCustomGraph::ReleaseChildren()
{
    // Copied and emptied before any child changes, so the top graph no longer treats them as its
    // children while they become their own parents.
    const std::vector<TCustomGraph*> children = children_;
    children_.clear();
    for (TCustomGraph* child : children) {
        // setParent hides a widget, so whether the locator was shown is read first and restored
        // after it moves back under the child.
        if (child->locator_) {
            const bool shown = !child->locator_->isHidden();
            child->locator_->setParent(child);
            child->locator_->setVisible(shown);
        }
        child->BecomeOwnParent();
    }
}

// --- simple settings ------------------------------------------------------------------

#define GRAPH_SETTER(Name, member)                                                                 \
    void TCustomGraph::Set##Name(decltype(member) value)                                           \
    {                                                                                              \
        if (value == member)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        Paint();                                                                                   \
    }

// Each of these setters ignores an equal value, otherwise stores it and repaints; the four limit
// setters write into limits_, which ValueColor and PaintLimitLines read.
GRAPH_SETTER(Approximate, approximate_)
GRAPH_SETTER(ApproxiStyle, approxiStyle_)
GRAPH_SETTER(CheckValue, checkValue_)
GRAPH_SETTER(DrawColor, drawColor_)
GRAPH_SETTER(DrawWarnColor, drawWarnColor_)
GRAPH_SETTER(DrawAlarmColor, drawAlarmColor_)
GRAPH_SETTER(DrawWidth, drawWidth_)
GRAPH_SETTER(FuncAxisFull, funcAxisFull_)
GRAPH_SETTER(ShowLimitLines, showLimitLines_)
GRAPH_SETTER(BackColor, backColor_)
GRAPH_SETTER(BaseValue, baseValue_)
GRAPH_SETTER(MinNormValue, limits_.MinNormValue)
GRAPH_SETTER(MaxNormValue, limits_.MaxNormValue)
GRAPH_SETTER(MinEdgeValue, limits_.MinEdgeValue)
GRAPH_SETTER(MaxEdgeValue, limits_.MaxEdgeValue)

#undef GRAPH_SETTER

void TCustomGraph::SetBevel(TGraphBevel value)
{
    if (value == bevel_)
        return;
    bevel_ = value;
    // The margin follows the top graph's bevel, since only the top graph's frame is painted; it is
    // then copied to every child, whose layout is redone.
    frameMargin_ = parentGraph_->bevel_ != gbNone ? 2 : 0;
    BoxResize();
    for (TCustomGraph* child : children_) {
        child->frameMargin_ = frameMargin_;
        child->BoxResize();
    }
    Paint();
}

void TCustomGraph::SetColors(const std::array<int, 8>& colors)
{
    {
        // The top graph's lock, because a child's Paint is forwarded there; nothing paints until
        // all eight colours are set. Index 0 is the background, 1 to 3 the curve, warn and alarm
        // colours, 4 and 5 the argument axis and its scale font, 6 and 7 the function axis and its
        // scale font.
        const PaintLock lock(parentGraph_->paintLock_);
        drawColor_ = colors[1];
        drawWarnColor_ = colors[2];
        drawAlarmColor_ = colors[3];
        argAxis_->SetColor(colors[4]);
        argAxis_->FontScale()->SetColor(colors[5]);
        funcAxis_->SetColor(colors[6]);
        funcAxis_->FontScale()->SetColor(colors[7]);
        backColor_ = colors[0];
    }
    Paint();
}

void TCustomGraph::SetArgAxis(const TAxis& axis)
{
    argAxis_->Assign(axis);
    // The axis settings can change the scale bands, so the drawing rect is laid out again before
    // painting.
    ChangeDrawingRect();
    Paint();
}

void TCustomGraph::SetFuncAxis(const TAxis& axis)
{
    funcAxis_->Assign(axis);
    ChangeDrawingRect();
    Paint();
}

// --- ranges ---------------------------------------------------------------------------

void TCustomGraph::SetCalibrX(double value)
{
    if (!Usable(value) || value == calibrX_)
        return;
    // The horizontal scale is shared by the whole group: any member writes it to the top graph and
    // every child. Example: a child sets 0.5; the top and all siblings take 0.5 and the top
    // repaints once.
    TCustomGraph* top = parentGraph_;
    top->calibrX_ = value;
    for (TCustomGraph* child : top->children_)
        child->calibrX_ = value;
    calibrX_ = value;
    top->Paint();
}

void TCustomGraph::SetCalibrY(double value)
{
    if (!Usable(value) || value == calibrY_)
        return;
    // Unlike calibrX_, the vertical scale belongs to this graph alone.
    calibrY_ = value;
    Paint();
}

void TCustomGraph::SetStep(double value)
{
    if (value == step_)
        return;
    // Goes through SetParmArg, so the step is checked and refused while the argument is locked.
    SetParmArg(minArg_, maxArg_, value);
}

void TCustomGraph::SetParmArg(double minArg, double maxArg, double step)
{
    // While locked, the message is shown and the range and step stay as they are.
    if (argLocked_) {
        utils::MsgDlg(QStringLiteral("Изменить параметры аргумента сейчас невозможно !"),
                      utils::mtError, utils::mbOK);
        return;
    }
    // A non-positive or non-finite step and a reversed or non-finite range are refused without a
    // message; minArg equal to maxArg is allowed.
    if (!Usable(step) || !std::isfinite(minArg) || !std::isfinite(maxArg) || maxArg < minArg)
        return;
    minArg_ = minArg;
    maxArg_ = maxArg;
    step_ = step;
    Paint();
}

// Stores the range with no check and no repaint, unlike SetParmArg.
void TCustomGraph::StoreArgRange(double minArg, double maxArg)
{
    minArg_ = minArg;
    maxArg_ = maxArg;
}

// An unusable step is dropped silently.
void TCustomGraph::StoreStep(double step)
{
    if (Usable(step))
        step_ = step;
}

double TCustomGraph::GetArgViewRange() const
{
    // Pixels times argument units per pixel: 150 pixels at calibrX_ 0.1 span 15 argument units.
    return (drawingRect_.Right - drawingRect_.Left) * calibrX_;
}

void TCustomGraph::SetMaxFunc(double value)
{
    if (value == maxFunc_ || !IsGraphValue(value))
        return;
    // Raising the maximum widens the top graph's total at once; lowering it never shrinks the
    // total, which only TotalExtremum recomputes.
    if (value > parentGraph_->totalMaxFunc_) {
        parentGraph_->totalMaxFunc_ = value;
        totalMaxFunc_ = value;
    }
    maxFunc_ = value;
}

void TCustomGraph::SetMinFunc(double value)
{
    if (value == minFunc_ || !IsGraphValue(value))
        return;
    minFunc_ = value;
    // Like the maximum, a lower minimum only widens the total; the base value is also pulled down
    // to a new minimum below it, through SetBaseValue.
    if (value < parentGraph_->totalMinFunc_) {
        parentGraph_->totalMinFunc_ = value;
        totalMinFunc_ = value;
    }
    if (minFunc_ < baseValue_)
        SetBaseValue(minFunc_);
}

void TCustomGraph::SetFuncDefiner(TFuncDefiner definer)
{
    funcDefiner_ = std::move(definer);
    {
        const PaintLock lock(parentGraph_->paintLock_);
        // Both extremes start at 0, the pair TotalExtremum treats as a graph with no data.
        SetMinFunc(0.0);
        SetMaxFunc(0.0);
        if (funcDefiner_) {
            // The first defined sample sets both extremes; later ones only widen them. Example:
            // samples 5, 3 and 8 give minimum 3 and maximum 8, not 0 and 8. Undefined samples are
            // skipped.
            bool first = true;
            for (double arg : SteppedValues(minArg_, maxArg_, step_)) {
                double f = kGraphNoValue;
                funcDefiner_(arg, &f);
                if (!IsGraphValue(f))
                    continue;
                if (first || f < minFunc_)
                    SetMinFunc(f);
                if (first || f > maxFunc_)
                    SetMaxFunc(f);
                first = false;
            }
        }
    }
    Paint();
}

double TCustomGraph::GetFunctionValue(double arg)
{
    // Without a definer every argument yields kGraphMaxValue.
    if (!funcDefiner_)
        return kGraphMaxValue;
    // Arguments are accepted up to one calibrX_ outside the range, exclusive: with range 0 to 10
    // and calibrX_ 0.5, 10.4 goes to the definer and 10.5 does not. The negated test also turns
    // NaN away.
    if (!(arg > minArg_ - calibrX_ && arg < maxArg_ + calibrX_))
        return kGraphNoValue;
    // Preset, so a definer that leaves it untouched reports no value.
    double f = kGraphNoValue;
    funcDefiner_(arg, &f);
    return f;
}

// --- layout ---------------------------------------------------------------------------

void TCustomGraph::BoxResize()
{
    // The axes' scale widths decide how much of the widget is left for the drawing rect.
    funcBand_ = funcAxis_ ? funcAxis_->GetScaleWidth() : 0;
    argBand_ = argAxis_ ? argAxis_->GetScaleWidth() : 0;
    const GraphLayout layout = ComputeGraphLayout(width(), height(), frameMargin_, horzBarThick_,
                                                  vertBarThick_, funcBand_, argBand_);
    clientWidth_ = layout.ClientWidth;
    clientHeight_ = layout.ClientHeight;
    drawingRect_ = layout.DrawingRect;
    if (!horzScrollBar_ || !vertScrollBar_)
        return;
    horzScrollBar_->setGeometry(layout.HorzBarPos.x(), layout.HorzBarPos.y(),
                                std::max(0, layout.HorzBarWidth), horzBarThick_);
    horzScrollBar_->setVisible(horzBarThick_ > 0);
    // The vertical position is kept as its distance from the maximum: with maximum 100 and value
    // 90, a new maximum of 150 gives value 140.
    const int distance = vertScrollBar_->maximum() - vertScrollBar_->value();
    vertScrollBar_->setGeometry(layout.VertBarPos.x(), layout.VertBarPos.y(), vertBarThick_,
                                std::max(0, layout.VertBarHeight));
    vertScrollBar_->setVisible(vertBarThick_ > 0);
    horzScrollBar_->setMaximum(std::max(0, layout.HorzMax));
    vertScrollBar_->setMaximum(std::max(0, layout.VertMax));
    vertScrollBar_->setValue(vertScrollBar_->maximum() - distance);
}

void TCustomGraph::ChangeDrawingRect()
{
    BoxResize();
}

void TCustomGraph::SetBounds(int left, int top, int width, int height)
{
    // setGeometry can raise resizeEvent; the flag stops it calling SetBounds a second time.
    inSetBounds_ = true;
    setGeometry(left, top, width, height);
    inSetBounds_ = false;
    // A graph being destroyed only moves.
    if (!parentGraph_)
        return;
    BoxResize();
    // Only the top graph owns an image, renewed only on a change of size; it is filled with the
    // background and marked stale, so paintEvent renders it before copying.
    if (parentGraph_ == this && bitmap_.size() != size()) {
        bitmap_ = QImage(size(), QImage::Format_RGB32);
        bitmap_.fill(utils::ColorFromNumber(backColor_));
        bitmapStale_ = true;
    }
    // Children take the top graph's geometry, so all members share one layout.
    for (TCustomGraph* child : children_)
        child->SetBounds(left, top, width, height);
}

void TCustomGraph::resizeEvent(QResizeEvent* /*event*/)
{
    // A size set by a layout rather than by SetBounds goes the same way.
    if (!inSetBounds_)
        SetBounds(x(), y(), width(), height());
}

void TCustomGraph::SetClientWidth(int value)
{
    // The client area changes by resizing the widget by the difference: client width 150 in a
    // graph 185 wide, set to 200, makes the width 235.
    if (value != clientWidth_)
        SetBounds(x(), y(), width() + value - clientWidth_, height());
}

void TCustomGraph::SetClientHeight(int value)
{
    if (value != clientHeight_)
        SetBounds(x(), y(), width(), height() + value - clientHeight_);
}

void TCustomGraph::SetArgScroll(bool value)
{
    SetScrolling(1, value);
}

void TCustomGraph::SetFuncScroll(bool value)
{
    SetScrolling(2, value);
}

// Only a top graph changes scrolling; for a child the call does nothing. Index 1 selects the
// argument flag and the horizontal bar, 2 the function flag and the vertical bar; flag and
// thickness are copied to every child.
void TCustomGraph::SetScrolling(int index, bool value)
{
    bool& flag = index == 1 ? argScroll_ : funcScroll_;
    if (flag == value || parentGraph_ != this)
        return;
    flag = value;
    const int thick = value ? kGraphScrollBarThick : 0;
    const int horz = index == 1 ? thick : horzBarThick_;
    const int vert = index == 2 ? thick : vertBarThick_;
    SetBarThickness(horz, vert);
    for (TCustomGraph* child : children_) {
        (index == 1 ? child->argScroll_ : child->funcScroll_) = value;
        child->SetBarThickness(horz, vert);
    }
    Paint();
}

void TCustomGraph::SetBarThickness(int horz, int vert)
{
    horzBarThick_ = horz;
    vertBarThick_ = vert;
    BoxResize();
}

// --- coordinates ----------------------------------------------------------------------

GraphView TCustomGraph::View() const
{
    // The function range and frame margin come from the top graph, so every member of a group maps
    // values the same way; it falls back to this graph while parentGraph_ is cleared.
    GraphView view;
    view.MinArg = minArg_;
    view.MaxArg = maxArg_;
    view.CalibrX = calibrX_;
    view.CalibrY = calibrY_;
    view.BaseValue = baseValue_;
    const TCustomGraph* top = parentGraph_ ? parentGraph_ : this;
    view.TotalMinFunc = top->totalMinFunc_;
    view.TotalMaxFunc = top->totalMaxFunc_;
    view.HorzPos = horzScrollBar_->value();
    view.HorzMax = horzScrollBar_->maximum();
    view.VertPos = vertScrollBar_->value();
    view.VertMax = vertScrollBar_->maximum();
    view.FrameMargin = top->frameMargin_;
    view.FuncBand = funcBand_;
    view.ArgBand = argBand_;
    view.ClientHeight = clientHeight_;
    view.DrawingRect = drawingRect_;
    return view;
}

double TCustomGraph::ScrollPosToArg() const
{
    return display::ScrollPosToArg(View());
}

double TCustomGraph::ScrollPosToFunc() const
{
    return display::ScrollPosToFunc(View());
}

int TCustomGraph::ArgToX(double arg) const
{
    return display::ArgToX(View(), arg);
}

int TCustomGraph::FuncToY(double func) const
{
    return display::FuncToY(View(), func);
}

QPoint TCustomGraph::FuncPointToXY(double arg)
{
    const GraphView view = View();
    const double f = GetFunctionValue(arg);
    // x is always computed; an undefined value gives kGraphNoPixel as y.
    return QPoint(display::ArgToX(view, arg),
                  IsGraphValue(f) ? display::FuncToY(view, f) : kGraphNoPixel);
}

TFuncPoint TCustomGraph::XToFuncPoint(int x, bool* defined)
{
    const double arg = XToArg(View(), x);
    const double f = GetFunctionValue(arg);
    // The flag is optional; the pair is returned either way.
    if (defined)
        *defined = IsGraphValue(f);
    return {arg, f};
}

// --- overlay --------------------------------------------------------------------------

TCustomGraph* TCustomGraph::ChildGraph(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[index];
}

QImage& TCustomGraph::GraphBitmap()
{
    // A child draws into its top graph's image; the own image is used only while parentGraph_ is
    // cleared.
    return parentGraph_ ? parentGraph_->bitmap_ : bitmap_;
}

void TCustomGraph::SetParentGraph(TCustomGraph* graph)
{
    // A null graph means leaving the group and standing alone.
    TCustomGraph* target = graph ? graph : this;
    if (target == parentGraph_)
        return;
    // Groups are one level deep: a graph joins only a graph that is its own parent
    // graph, and only while it carries no children itself; a full group refuses it
    // before it leaves its present one.
    if (target != this && (target->parentGraph_ != target || !children_.empty() ||
                           target->ChildCount() >= kMaxChildGraphs))
        return;
    // The present group is left before the new one is joined, and only after the checks above have
    // passed.
    LeaveGroup();
    if (target != this) {
        parentGraph_ = target;
        // The child drops its image and hides, remembering whether it was shown so that
        // BecomeOwnParent can restore that; the top graph paints it from now on.
        bitmap_ = QImage();
        wasVisible_ = !isHidden();
        hide();
        target->InsertChildGraph(this);
    } else {
        BecomeOwnParent();
    }
}

void TCustomGraph::LeaveGroup()
{
    if (parentGraph_ != this) {
        // parentGraph_ is set back first, so the old top graph's RemoteChildGraph and Paint
        // already see this graph as apart. A top graph instead drops its image; in SetParentGraph
        // either a new group is joined or BecomeOwnParent builds a new one.
        TCustomGraph* old = parentGraph_;
        parentGraph_ = this;
        old->RemoteChildGraph(this);
    } else {
        bitmap_ = QImage();
    }
}

void TCustomGraph::BecomeOwnParent()
{
    parentGraph_ = this;
    // A stale image of the current size, totals equal to this graph's own extremes, its own frame
    // margin and layout, and the visibility saved when it joined.
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmapStale_ = true;
    totalMaxFunc_ = maxFunc_;
    totalMinFunc_ = minFunc_;
    frameMargin_ = bevel_ != gbNone ? 2 : 0;
    BoxResize();
    setVisible(wasVisible_);
    Paint();
}

bool TCustomGraph::InsertChildGraph(TCustomGraph* child)
{
    // Full at kMaxChildGraphs; SetParentGraph checks this too before the child leaves its present
    // group.
    if (ChildCount() >= kMaxChildGraphs)
        return false;
    children_.push_back(child);
    // The child takes the shared scale, settings, geometry and scroll positions, so its curve
    // lines up with the top graph's drawing rect.
    child->calibrX_ = calibrX_;
    if (child->locator_) {
        const bool shown = !child->locator_->isHidden();
        child->locator_->setParent(this);
        child->locator_->setVisible(shown);
    }
    child->frameMargin_ = frameMargin_;
    child->horzBarThick_ = horzBarThick_;
    child->vertBarThick_ = vertBarThick_;
    child->argScroll_ = argScroll_;
    child->funcScroll_ = funcScroll_;
    child->SetBounds(x(), y(), width(), height());
    child->horzScrollBar_->setValue(horzScrollBar_->value());
    child->vertScrollBar_->setValue(vertScrollBar_->value());
    // The new child's extremes may widen the group's total range, which is copied back to every
    // child.
    TotalExtremum();
    Paint();
    return true;
}

void TCustomGraph::RemoteChildGraph(TCustomGraph* child)
{
    // A graph that is not a child here is ignored.
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    children_.erase(it);
    if (child->locator_) {
        const bool shown = !child->locator_->isHidden();
        child->locator_->setParent(child);
        child->locator_->setVisible(shown);
    }
    TotalExtremum();
    Paint();
}

void TCustomGraph::TotalExtremum()
{
    bool any = false;
    auto widen = [&](const TCustomGraph* g) {
        // A graph whose extremes are both 0 counts as having no data. Example: top 0 to 0,
        // children 2 to 5 and -1 to 3 give totals -1 to 5.
        if (g->minFunc_ == 0.0 && g->maxFunc_ == 0.0)
            return;
        if (!any) {
            totalMinFunc_ = g->minFunc_;
            totalMaxFunc_ = g->maxFunc_;
            any = true;
            return;
        }
        totalMinFunc_ = std::min(totalMinFunc_, g->minFunc_);
        totalMaxFunc_ = std::max(totalMaxFunc_, g->maxFunc_);
    };
    widen(this);
    for (const TCustomGraph* child : children_)
        widen(child);
    // With no data anywhere the totals take this graph's own extremes, both 0 then.
    if (!any) {
        totalMinFunc_ = minFunc_;
        totalMaxFunc_ = maxFunc_;
    }
    for (TCustomGraph* child : children_) {
        child->totalMinFunc_ = totalMinFunc_;
        child->totalMaxFunc_ = totalMaxFunc_;
    }
}

// --- painting -------------------------------------------------------------------------

void TCustomGraph::Paint()
{
    // Nothing is drawn while the graph is being destroyed, while a PaintLock is held on this
    // graph's counter, or before the bars exist.
    if (!parentGraph_ || paintLock_ > 0 || !horzScrollBar_)
        return;
    // A child forwards to its top graph; AfterPaint is then called for this graph too, so a
    // child's repaint reports from both.
    if (parentGraph_ != this) {
        parentGraph_->Paint();
    } else if (RenderBitmap()) {
        // The image is ready; update only schedules paintEvent to copy it.
        update();
    }
    if (AfterPaint)
        AfterPaint(this);
}

bool TCustomGraph::RenderBitmap()
{
    // A child, and a top graph between LeaveGroup and BecomeOwnParent, has no image to render.
    if (bitmap_.isNull())
        return false;
    QPainter canvas(&bitmap_);
    PaintFrame(canvas);
    PaintGraph(canvas);
    bitmapStale_ = false;
    return true;
}

void TCustomGraph::CopyBitmapToScreen()
{
    // Only the top graph shows an image, so it is the one asked to repaint.
    parentGraph_->update();
}

void TCustomGraph::paintEvent(QPaintEvent* /*event*/)
{
    // A child is hidden and drawn into its top graph's image.
    if (parentGraph_ != this)
        return;
    // An image renewed by a resize is rendered here when no Paint has come since.
    if (bitmapStale_)
        RenderBitmap();
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap_);
}

// The frame: an outer and an inner bevel line, then the background.
void TCustomGraph::PaintFrame(QPainter& painter)
{
    enum Edge
    {
        None,
        Lowered,
        Raised
    };
    Edge inner = None;
    Edge outer = None;
    // A lowered bevel is a raised outer line round a lowered inner one, a raised bevel the
    // reverse; a dark or light frame uses one kind twice.
    switch (bevel_) {
    case gbNone:
        break;
    case gbLowered:
        inner = Lowered;
        outer = Raised;
        break;
    case gbRaised:
        inner = Raised;
        outer = Lowered;
        break;
    case gbDarkFrame:
        inner = outer = Lowered;
        break;
    case gbLightFrame:
        inner = outer = Raised;
        break;
    }
    QRect r(0, 0, width(), height()); // right and bottom exclusive below
    int left = 0, top = 0, right = width(), bottom = height();
    const QColor light = utils::ColorFromNumber(utils::clBtnHighlight);
    const QColor dark = utils::ColorFromNumber(utils::clBtnShadow);
    // Each edge draws top and left in one colour and bottom and right in the other, then shrinks
    // by a pixel: 185 wide with two edges leaves the background x 2 to 182.
    for (Edge edge : {outer, inner}) {
        if (edge == None)
            continue;
        painter.setPen(QPen(edge == Raised ? light : dark, 1));
        painter.drawLine(right - 1, top, left, top);
        painter.drawLine(left, top, left, bottom - 1);
        painter.setPen(QPen(edge == Raised ? dark : light, 1));
        painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
        painter.drawLine(right - 1, bottom - 1, right - 1, top);
        ++left;
        ++top;
        --right;
        --bottom;
    }
    r = QRect(left, top, right - left, bottom - top);
    // A widget smaller than its frame leaves nothing to fill.
    if (r.isValid())
        painter.fillRect(r, utils::ColorFromNumber(backColor_));
}

void TCustomGraph::PaintGraph(QPainter& canvas)
{
    // Axes first, then limit lines, then the children's curves under the top graph's own, and the
    // marker last.
    PaintAxis(canvas);
    for (TCustomGraph* child : children_)
        child->PaintAxis(canvas);
    PaintLimitLines(canvas);
    for (TCustomGraph* child : children_)
        child->PaintCurve(canvas);
    PaintCurve(canvas);
    PaintMarkers(canvas);
}

// The curve with its segments batched and the view taken once: nothing in between moves it.
void TCustomGraph::PaintCurve(QPainter& canvas)
{
    batchLines_ = true;
    paintView_ = View();
    PaintDrawPoints(canvas);
    FlushLines(canvas);
    // Cleared afterwards, so a DrawFuncPoint outside this pass computes a fresh view.
    paintView_.reset();
    batchLines_ = false;
}

void TCustomGraph::PaintAxis(QPainter& canvas)
{
    argAxis_->Show(canvas);
    funcAxis_->Show(canvas);
}

void TCustomGraph::PaintLimitLines(QPainter& painter)
{
    painter.save();
    utils::Canvas canvas(painter);
    // Limit lines start right of the function scale band and run to clientWidth_.
    const int left = frameMargin_ + funcBand_;
    auto lines = [&](const TCustomGraph* g) {
        if (!g->showLimitLines_)
            return;
        const GraphView view = g->View();
        auto pair = [&](double low, double high, int color) {
            // An equal pair draws nothing; otherwise each value gets a horizontal line in the
            // pair's colour, taken from the graph that owns the limits.
            if (low == high)
                return;
            painter.setPen(QPen(utils::ColorFromNumber(color), 1, Qt::SolidLine));
            for (double value : {low, high}) {
                const int y = display::FuncToY(view, value);
                canvas.MoveTo(left, y);
                canvas.LineTo(clientWidth_, y);
            }
        };
        pair(g->limits_.MinNormValue, g->limits_.MaxNormValue, g->drawWarnColor_);
        pair(g->limits_.MinEdgeValue, g->limits_.MaxEdgeValue, g->drawAlarmColor_);
    };
    lines(this);
    for (const TCustomGraph* child : children_)
        lines(child);
    painter.restore();
}

void TCustomGraph::PaintDrawPoints(QPainter& canvas)
{
    // -1 marks no previous point, so the first sample is never joined.
    PrevX = PrevY = -1;
    // Only the visible part is sampled: from the argument at the scroll position to one client
    // width of arguments further or maxArg_, whichever is smaller.
    const double left = ScrollPosToArg();
    const double last = std::min(maxArg_, left + clientWidth_ * calibrX_);
    const int count = SteppedCount(left, last, step_);
    for (int k = 0; k < count; ++k)
        DrawFuncPoint(canvas, left + k * step_);
}

void TCustomGraph::FlushLines(QPainter& canvas)
{
    if (pendingLines_.empty())
        return;
    canvas.setPen(pendingPen_);
    DrawThinLines(canvas, pendingLines_.data(), static_cast<int>(pendingLines_.size()));
    pendingLines_.clear();
}

// The colour of a value: the warn or alarm colour outside the limits, else the curve's.
const QColor& TCustomGraph::ValueColor(double f, int& color)
{
    color = drawColor_;
    switch (ClassifyValue(f, limits_, checkValue_)) {
    case ValueZone::Warning:
        color = drawWarnColor_;
        break;
    case ValueZone::Alarm:
        color = drawAlarmColor_;
        break;
    case ValueZone::Normal:
        break;
    }
    // The colour number last converted is cached, so the conversion runs only when a point changes
    // colour.
    if (color != lastColorNumber_) {
        lastColor_ = utils::ColorFromNumber(color);
        lastColorNumber_ = color;
    }
    return lastColor_;
}

// Makes pen the pending one, flushing the lines of another pen first.
void TCustomGraph::UsePendingPen(QPainter& painter, int color, const QColor& qcolor, int width,
                                 Qt::PenStyle style)
{
    // Lines already batched under another pen are drawn first; segments of one pen then pile up
    // and are drawn together.
    if (pendingColorNumber_ != color || pendingPen_.width() != width ||
        pendingPen_.style() != style) {
        FlushLines(painter);
        pendingPen_ = QPen(qcolor, width, style);
        pendingColorNumber_ = color;
    }
}

// The segment from the previous point to (x, y), cut at the plot's bottom edge.
void TCustomGraph::DrawJoiningSegment(QPainter& painter, int x, int y, int color,
                                      const QColor& qcolor)
{
    // A dashed or normal-width line is 1 pixel wide; only a bold solid line is 2.
    const bool dashed = (approxiStyle_ & asDashLine) != 0;
    const int penWidth = (drawWidth_ == dwNormal || dashed) ? 1 : 2;
    // Three overlapping rectangles form a 7-pixel blob round the point; it is drawn at once, so
    // batched lines go first to keep the drawing order.
    if (approxiStyle_ & asBoldGenPoints) {
        FlushLines(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qcolor);
        painter.drawRect(x - 3, y - 1, 7, 3);
        painter.drawRect(x - 2, y - 2, 5, 5);
        painter.drawRect(x - 1, y - 3, 3, 7);
    }
    // A segment with both ends below the bottom edge is not drawn.
    const GraphSegment segment = ClipSegmentAtBottom({PrevX, PrevY}, {x, y}, drawingRect_.Bottom);
    if (!segment.Draw)
        return;
    const Qt::PenStyle style = dashed ? Qt::DotLine : Qt::SolidLine;
    // Outside a PaintCurve pass every segment is drawn at once with its own pen.
    if (!batchLines_) {
        painter.setPen(QPen(qcolor, penWidth, style));
        painter.drawLine(segment.From, segment.To);
        return;
    }
    UsePendingPen(painter, color, qcolor, penWidth, style);
    // Runs join only under the thin solid pen: dots keep their phase, and a wide pen's
    // ends are not single pixels.
    if (style == Qt::SolidLine && penWidth == 1)
        AppendLineRun(pendingLines_, QLine(segment.From, segment.To));
    else
        pendingLines_.emplace_back(segment.From, segment.To);
}

// A point not joined to the previous one: a pixel, with its four neighbours when bold.
void TCustomGraph::DrawLonePoint(QPainter& painter, int x, int y, int color, const QColor& qcolor)
{
    const QPoint points[] = {{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    const int count = drawWidth_ == dwBold ? 5 : 1;
    if (batchLines_) {
        // A line of no length is the pixel of its point, drawn with the joining lines.
        UsePendingPen(painter, color, qcolor, 1, Qt::SolidLine);
        for (int k = 0; k < count; ++k)
            pendingLines_.emplace_back(points[k], points[k]);
        return;
    }
    // The pen is replaced only when it differs from the one this point needs.
    const QPen& current = painter.pen();
    if (current.color() != qcolor || current.width() != 1 || current.style() != Qt::SolidLine)
        painter.setPen(QPen(qcolor, 1));
    painter.drawPoints(points, count);
}

void TCustomGraph::DrawFuncPoint(QPainter& painter, double arg)
{
    const double f = GetFunctionValue(arg);
    // An undefined value breaks the curve: the next defined point starts alone.
    if (!IsGraphValue(f)) {
        PrevX = PrevY = -1;
        return;
    }
    // Within a pass the view taken once in PaintCurve is used; otherwise it is built anew for each
    // point.
    const GraphView view = paintView_ ? *paintView_ : View();
    const int bottom = drawingRect_.Bottom;
    const int x = display::ArgToX(view, arg);
    const int y = display::FuncToY(view, f);
    int color = 0;
    const QColor& qcolor = ValueColor(f, color);
    // A point is joined when approximation is on, a previous point exists and at least one end is
    // at or above the bottom edge; otherwise it is drawn alone only when strictly above that edge.
    if (approximate_ && PrevX >= 0 && (PrevY <= bottom || y <= bottom))
        DrawJoiningSegment(painter, x, y, color, qcolor);
    else if (y < bottom)
        DrawLonePoint(painter, x, y, color, qcolor);
    // The marker is drawn as the curve passes markX_: with PrevX 40 and x 44 a marker at 42 is
    // drawn. Batched lines are flushed first, so it lies over the segments before it.
    if (markerShown_ && markX_ > PrevX && x >= markX_) {
        FlushLines(painter);
        MarkedPlace(painter, markX_, markY_);
    }
    PrevX = x;
    PrevY = y;
}

} // namespace display
