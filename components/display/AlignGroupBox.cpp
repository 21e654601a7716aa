/*
 * Keeps the viewport's widget children as a vertical stack in the order they arrived, each one
 * top-aligned directly under the one before. The event filter on the viewport lists and drops
 * children as they are added or removed, and the one on each child re-lays the stack when a child
 * is resized. AlignControls derives the tops from the heights and the scroll bar's value, then
 * sets the scroll range. Scrolling, resizing the box and removing a child all run it again.
 */
#include "components/display/AlignGroupBox.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace display {

// Each top is the sum of the heights above it minus scrollPos: heights {30, 50} scrolled by 10
// give tops {-10, 20}.
std::vector<int> StackTops(const std::vector<int>& heights, int scrollPos)
{
    std::vector<int> tops;
    tops.reserve(heights.size());
    int y = -scrollPos;
    for (int h : heights) {
        tops.push_back(y);
        y += h;
    }
    return tops;
}

TAlignGroupBox::TAlignGroupBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    resize(185, 105);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box paints no content of its own: the parent shows between the children.
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
}

void TAlignGroupBox::SetAdjustChildWidth(bool value)
{
    if (adjustChildWidth_ == value)
        return;
    adjustChildWidth_ = value;
    if (value)
        AlignControls();
}

void TAlignGroupBox::AddChild(QWidget* child)
{
    if (!child)
        return;
    // Reparenting raises ChildAdded, which is where the child enters children_.
    if (child->parentWidget() != viewport())
        child->setParent(viewport()); // the viewport's child event lists it
    child->show();
    AlignControls();
}

std::vector<QWidget*> TAlignGroupBox::Children() const
{
    std::vector<QWidget*> list;
    // Entries whose widget was deleted are null QPointers and are skipped.
    for (const auto& child : children_)
        if (child)
            list.push_back(child);
    return list;
}

void TAlignGroupBox::AlignControls()
{
    // Moving and resizing children sends Resize events back through eventFilter; the flag keeps
    // them from starting a nested layout.
    if (aligning_)
        return;
    aligning_ = true;
    const std::vector<QWidget*> list = Children();
    std::vector<int> heights;
    heights.reserve(list.size());
    for (QWidget* child : list)
        heights.push_back(child->height());
    const std::vector<int> tops = StackTops(heights, verticalScrollBar()->value());
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->move(list[i]->x(), tops[i]);
    int total = 0;
    for (int h : heights)
        total += h;
    UpdateScrollRange(total);
    if (adjustChildWidth_)
        for (QWidget* child : list)
            child->resize(viewport()->width() - 1, child->height());
    aligning_ = false;
}

void TAlignGroupBox::UpdateScrollRange(int total)
{
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(qMax(page, 1));
    bar->setSingleStep(qMax(page / 10, 1));
    // Content 300 high in a viewport 100 high scrolls over 0..200; shorter content gives a range
    // of 0.
    bar->setRange(0, qMax(total - page, 0));
}

bool TAlignGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            // Windows are left out of the stack, since they do not sit inside the viewport.
            if (child && !child->isWindow()) {
                children_.emplace_back(child);
                child->installEventFilter(this);
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            // Also drops entries whose widget is already gone.
            children_.erase(std::remove_if(children_.begin(), children_.end(),
                                           [child](const QPointer<QWidget>& p) {
                                               return !p || p.data() == child;
                                           }),
                            children_.end());
            AlignControls();
        }
    } else if (event->type() == QEvent::Resize && !aligning_) {
        AlignControls(); // a child changed its height
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TAlignGroupBox::scrollContentsBy(int, int)
{
    // The deltas are ignored: the tops are taken again from the scroll bar's value.
    AlignControls();
}

void TAlignGroupBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    AlignControls();
}

} // namespace display
