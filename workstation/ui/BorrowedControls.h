#pragma once
// Controls a form borrows from another while it is shown (the main form's clock, colour
// legend and warning panel on the object map, the clock and the warning on the report form). Each
// borrowed control remembers where it lived: its parent, its place in the parent's layout and its
// geometry; returning puts it back there. A control keeps its own shown or hidden state both ways,
// so the alarm logic can show and hide the warning panel wherever it is.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QBoxLayout;

namespace ws {

class TBorrowedControls
{
public:
    TBorrowedControls() = default;
    TBorrowedControls(const TBorrowedControls&) = delete;
    TBorrowedControls& operator=(const TBorrowedControls&) = delete;
    // Whatever is still borrowed goes home.
    ~TBorrowedControls();

    // Moves the control onto `host` with its top-left corner at `pos`. A control already
    // borrowed only moves; its home stays the one it had first.
    void Borrow(QWidget* control, QWidget* host, QPoint pos);
    // Every borrowed control goes back to its home; one whose home window has gone since is
    // deleted.
    void ReturnAll();
    bool Holds(const QWidget* control) const;
    // The control to borrow: the one `found` at the lender, or, when the lender no longer
    // has it because it is lent here already, the one `held`.
    QWidget* Kept(QWidget* found, QWidget* held) const
    {
        return !found && Holds(held) ? held : found;
    }
    bool Empty() const { return homes_.empty(); }

private:
    struct Home
    {
        QPointer<QWidget> Control;
        QPointer<QWidget> Parent;
        bool HadParent = false;      // the parent above was a real one when borrowed
        QPointer<QBoxLayout> Layout; // none: the control was placed by its geometry
        int Index = -1;
        int Stretch = 0;
        Qt::Alignment Alignment;
        QRect Geometry;
    };
    std::vector<Home> homes_;
};

// Moves `filter`'s event filter from the window it watches to `next` (the lender's window,
// whose activation takes the lent controls home).
void WatchLenderWindow(QObject* filter, QPointer<QWidget>& watched, QWidget* next);

} // namespace ws
