/*
 * Turns the picture about its axle by shrinking one dimension of its bounds to the cosine of the
 * turn corner each frame, and mirrors the leader's picture when that cosine changes sign.
 * BeforeRecalcBounds advances the corner and a running angle by Step times 360 degrees.
 * RecalcBounds sizes and centres the bounds from the corner. AfterRedraw takes full turns off the
 * running angle and reports each through OnTurnover.
 */
#include "components/display/RotaryImage.h"

#include "utils/Numeric.h"

#include <cmath>
#include <numbers>

namespace display {

TRotaryImage::TRotaryImage(QWidget* parent)
    : TAnimateImage(parent, 60, QStringLiteral("оборотов/мин"))
{}

void TRotaryImage::SetAxleOrient(TAxleOrient orient)
{
    if (orient == axleOrient_)
        return;
    SetActive(false);
    axleOrient_ = orient;
}

void TRotaryImage::SetPeriod(double seconds)
{
    if (seconds == period_)
        return;
    // Speed is turns per minute, so a 2-second period gives 30, and a period of 0 stops the image.
    SetSpeed(seconds != 0.0 ? 60.0 / seconds : 0.0);
    period_ = seconds;
}

void TRotaryImage::SpeedChanges(double newSpeed, double)
{
    // Keeps Period in step when Speed is set directly.
    period_ = newSpeed != 0.0 ? 60.0 / newSpeed : 0.0;
}

void TRotaryImage::SetTurnCorner(double degrees)
{
    if (degrees == turnCorner_)
        return;
    // The frame-change notifications bracket the change only while the image is active.
    if (Active())
        Notify(BeforeChangeFrame);
    turnCorner_ = degrees;
    // The running angle restarts so the next turnover counts from the new corner.
    angle_ = 0.0;
    SetAutoSize(false);
    SetStretch(true);
    RefreshBounds();
    if (Active())
        Notify(AfterChangeFrame);
}

void TRotaryImage::BeforeRecalcBounds()
{
    // A stopped image neither turns nor counts turns.
    if (Speed() == 0.0)
        return;
    angle_ += Step() * 360.0;
    turnCorner_ += Step() * 360.0;
    if (turnCorner_ >= 360.0)
        turnCorner_ -= 360.0;
}

void TRotaryImage::RecalcBounds(TBounds& bounds)
{
    const double c = std::cos(turnCorner_ * std::numbers::pi / 180.0);
    TAnimateImage* leader = Leader();
    if (axleOrient_ == aoHorizontal) {
        // Past 90 degrees the cosine is negative, and so is the height. At 120 degrees, c is -0.5,
        // so a 100-pixel picture gets height -50 and the top moves down by half of what is left of
        // the control's height.
        bounds.Height = utils::RoundToMultiple(c * Origin().Height, 2);
        bounds.Top += (height() - std::abs(bounds.Height)) * 0.5;
        // The picture is mirrored once per sign crossing, and the flag records that it is now
        // mirrored, so the back half of a turn shows the mirror image.
        if ((bounds.Height < 0 && !flippedVert_) || (bounds.Height > 0 && flippedVert_)) {
            leader->PictureRef() = leader->Picture().mirrored(false, true);
            leader->PictureChanged();
            flippedVert_ = !flippedVert_;
        }
    } else {
        bounds.Width = utils::RoundToMultiple(c * Origin().Width, 2);
        bounds.Left += (width() - std::abs(bounds.Width)) * 0.5;
        if ((bounds.Width < 0 && !flippedHorz_) || (bounds.Width > 0 && flippedHorz_)) {
            leader->PictureRef() = leader->Picture().mirrored(true, false);
            leader->PictureChanged();
            flippedHorz_ = !flippedHorz_;
        }
    }
}

void TRotaryImage::AfterRedraw()
{
    if (angle_ >= 360.0) {
        angle_ -= 360.0;
        Notify(OnTurnover);
    }
}

} // namespace display
