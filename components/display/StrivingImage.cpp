/*
 * Moves the image in a straight line towards the aim point. SpeedChanges derives each axis's
 * velocity and per-frame step from the speed. RecalcBounds adds that step to the bounds.
 * AfterRedraw checks whether the image's rectangle covers the aim or the origin, notifies, and
 * applies MoveInAim or turns the image forward again.
 */
#include "components/display/StrivingImage.h"

#include <cmath>

namespace display {

TStrivingImage::TStrivingImage(QWidget* parent)
    : TAnimateImage(parent, 1, QStringLiteral("пикселей/сек"))
{}

void TStrivingImage::SetAimHorz(int v)
{
    if (v == aimHorz_)
        return;
    SetActive(false);
    aimHorz_ = v;
    // An old speed of 0 makes SpeedChanges rebuild the direction towards the new aim.
    SpeedChanges(Speed(), 0.0);
}

void TStrivingImage::SetAimVert(int v)
{
    if (v == aimVert_)
        return;
    SetActive(false);
    aimVert_ = v;
    SpeedChanges(Speed(), 0.0);
}

void TStrivingImage::SpeedChanges(double newSpeed, double oldSpeed)
{
    if (oldSpeed != 0.0) {
        // The ratio keeps the direction; a speed flipped to its negative gives -1 and reverses
        // both axes.
        velocityX_ *= newSpeed / oldSpeed;
        velocityY_ *= newSpeed / oldSpeed;
    } else {
        const double dx = aimHorz_ - Origin().Left;
        const double dy = aimVert_ - Origin().Top;
        const double d = std::sqrt(dx * dx + dy * dy);
        // An aim on the origin gives no direction: the image stays where it is.
        velocityX_ = d > 0.0 ? newSpeed * dx / d : 0.0;
        velocityY_ = d > 0.0 ? newSpeed * dy / d : 0.0;
    }
    // Step already belongs to the new speed.
    if (newSpeed != 0.0) {
        // Each axis takes its share of Step(): with Step() 2 and the velocity above, the step is
        // (1.2, 1.6).
        stepX_ = Step() * velocityX_ / newSpeed;
        stepY_ = Step() * velocityY_ / newSpeed;
    } else {
        stepX_ = stepY_ = 0.0;
    }
}

void TStrivingImage::RecalcBounds(TBounds& bounds)
{
    bounds.Left += stepX_;
    bounds.Top += stepY_;
}

bool TStrivingImage::containsPoint(double px, double py) const
{
    return x() <= px && px <= x() + width() && y() <= py && py <= y() + height();
}

void TStrivingImage::AfterRedraw()
{
    // Only a forward run reacts to the aim.
    if (containsPoint(aimHorz_, aimVert_) && Speed() > 0.0) {
        Notify(OnAimReached);
        switch (moveInAim_) {
        case maHome:
            SetBounds(int(Origin().Left), int(Origin().Top), width(), height());
            break;
        case maBack:
            SetSpeed(-Speed());
            break;
        case maContinue:
            break;
        }
    }
    if (containsPoint(Origin().Left, Origin().Top) && Speed() < 0.0) {
        SetSpeed(-Speed());
        Notify(OnHomeReached);
    }
}

} // namespace display
