/*
 * Moves the image in a straight line by splitting each frame's Step between the horizontal and
 * vertical speeds in proportion to Speed. Speed stays the length of the vector of the two parts,
 * whichever side is set.
 */
#include "components/display/RunImage.h"

#include <cmath>

namespace display {

TRunImage::TRunImage(QWidget* parent) : TAnimateImage(parent, 1, QStringLiteral("пикселей/сек")) {}

void TRunImage::SetHorzSpeed(double v)
{
    if (v == horzSpeed_)
        return;
    horzSpeed_ = v;
    componentsChanged();
}

void TRunImage::SetVertSpeed(double v)
{
    if (v == vertSpeed_)
        return;
    vertSpeed_ = v;
    componentsChanged();
}

void TRunImage::componentsChanged()
{
    // The flag stops SpeedChanges from rescaling the parts this call has just set.
    inComponentSet_ = true;
    SetSpeed(std::sqrt(horzSpeed_ * horzSpeed_ + vertSpeed_ * vertSpeed_));
    inComponentSet_ = false;
}

void TRunImage::SpeedChanges(double newSpeed, double oldSpeed)
{
    if (inComponentSet_)
        return;
    if (oldSpeed == 0.0) {
        // From standstill the run goes down and to the right at 45 degrees.
        horzSpeed_ = vertSpeed_ = newSpeed / std::sqrt(2.0);
    } else {
        // Both parts scale by the same ratio, so the direction holds: parts 3 and 4 at speed 5
        // become 6 and 8 at speed 10.
        horzSpeed_ *= newSpeed / oldSpeed;
        vertSpeed_ *= newSpeed / oldSpeed;
    }
}

void TRunImage::RecalcBounds(TBounds& bounds)
{
    if (Speed() == 0.0)
        return;
    // Each part takes its share of the frame's Step. Parts 3 and 4 with Step 10 move the image 6
    // right and 8 down.
    bounds.Left += Step() * horzSpeed_ / Speed();
    bounds.Top += Step() * vertSpeed_ / Speed();
}

void TRunImage::AfterRedraw()
{
    if (!parentWidget())
        return;
    const QRect r = parentWidget()->contentsRect();
    // The comparisons are strict, so touching an edge counts as outside.
    const bool inside = x() > r.left() && x() + width() < r.left() + r.width() && y() > r.top() &&
                        y() + height() < r.top() + r.height();
    if (!inside)
        Notify(OnCrossBound);
}

} // namespace display
