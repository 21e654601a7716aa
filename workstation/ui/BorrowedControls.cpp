#include "workstation/ui/BorrowedControls.h"

#include <QBoxLayout>

namespace ws {

namespace {

struct LayoutPlace
{
    QBoxLayout* Layout = nullptr;
    int Index = -1;
};

// The box layout (searched through nested layouts) that holds the widget, and where.
LayoutPlace FindLayoutPlace(QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return {};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            if (auto* box = qobject_cast<QBoxLayout*>(layout))
                return {box, i};
            return {};
        }
        if (const LayoutPlace inner = FindLayoutPlace(item->layout(), widget); inner.Layout)
            return inner;
    }
    return {};
}

// Re-parents the widget keeping whether it is shown.
void Reparent(QWidget* control, QWidget* parent)
{
    const bool shown = !control->isHidden();
    control->setParent(parent);
    control->setVisible(shown && parent);
}

} // namespace

TBorrowedControls::~TBorrowedControls()
{
    ReturnAll();
}

bool TBorrowedControls::Holds(const QWidget* control) const
{
    if (!control)
        return false;
    for (const Home& home : homes_) {
        if (home.Control == control)
            return true;
    }
    return false;
}

void TBorrowedControls::Borrow(QWidget* control, QWidget* host, QPoint pos)
{
    if (!control || !host)
        return;
    if (!Holds(control)) {
        Home home;
        home.Control = control;
        home.Parent = control->parentWidget();
        home.HadParent = home.Parent != nullptr;
        home.Geometry = control->geometry();
        const LayoutPlace place =
            FindLayoutPlace(home.Parent ? home.Parent->layout() : nullptr, control);
        if (place.Layout) {
            home.Layout = place.Layout;
            home.Index = place.Index;
            home.Stretch = place.Layout->stretch(place.Index);
            home.Alignment = place.Layout->itemAt(place.Index)->alignment();
        }
        homes_.push_back(home);
    }
    if (control->parentWidget() != host)
        Reparent(control, host);
    control->move(pos);
    control->raise();
}

void TBorrowedControls::ReturnAll()
{
    // The last borrowed goes back first, so that layout places fill up in their order.
    for (auto it = homes_.rbegin(); it != homes_.rend(); ++it) {
        QWidget* control = it->Control;
        if (!control)
            continue;
        if (it->HadParent && !it->Parent) {
            // Its home window went while it was away: it goes as it would have gone with
            // that window, not left behind as a stray window of its own.
            delete control;
            continue;
        }
        Reparent(control, it->Parent);
        if (it->Layout) {
            const int index = std::min(it->Index, it->Layout->count());
            it->Layout->insertWidget(index, control, it->Stretch, it->Alignment);
        } else {
            control->setGeometry(it->Geometry);
        }
    }
    homes_.clear();
}

void WatchLenderWindow(QObject* filter, QPointer<QWidget>& watched, QWidget* next)
{
    if (next == watched)
        return;
    if (watched)
        watched->removeEventFilter(filter);
    watched = next;
    if (watched)
        watched->installEventFilter(filter);
}

} // namespace ws
