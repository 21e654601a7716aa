/*
 * A widget that leaves its background unfilled and paints only through the virtual Paint.
 * paintEvent calls Paint once per event under a re-entry flag.
 */
#include "components/display/TransparentWinControl.h"

#include <QPainter>

namespace display {

TTransparentWinControl::TTransparentWinControl(QWidget* parent) : QWidget(parent)
{
    // Nothing of our own under the painting: the parent shows through.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
}

void TTransparentWinControl::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    // Without a parent nothing lies beneath, so no immediate repaint is made.
    if (parentWidget())
        repaint();
}

void TTransparentWinControl::Paint(QPainter&) {}

void TTransparentWinControl::paintEvent(QPaintEvent*)
{
    if (painting_)
        return;
    painting_ = true;
    QPainter canvas(this);
    Paint(canvas);
    painting_ = false;
}

} // namespace display
