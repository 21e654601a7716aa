#pragma once
// A control that looks transparent: whatever its parent draws beneath it shows wherever
// the control itself paints nothing, also right after it has been moved. Descendants
// override Paint, call the inherited one first and draw on top.

#include <QWidget>

namespace display {

class TTransparentWinControl : public QWidget
{
    Q_OBJECT

public:
    explicit TTransparentWinControl(QWidget* parent = nullptr);

    // Moves and sizes the control; with a parent it is painted again at once.
    void SetBounds(int left, int top, int width, int height);

protected:
    // The parent's picture under the control is already in place when this runs: the
    // widget is not opaque, so the parent is painted beneath it first. Guards against
    // re-entry while a paint is under way.
    virtual void Paint(QPainter& canvas);

    void paintEvent(QPaintEvent* event) override;

private:
    bool painting_ = false;
};

} // namespace display
