#include "components/display/BlinkImage.h"

namespace display {

namespace {

// The phase grows by sums of binary fractions (0.05 is not exact): a bound is taken as
// reached within this margin, so that 20 steps of 0.05 make one whole period.
constexpr double kPhaseMargin = 1e-9;

} // namespace

TBlinkImage::TBlinkImage(QWidget* parent) : TAnimateImage(parent, 60, QStringLiteral("миганий/мин"))
{}

void TBlinkImage::SetState(TBlinkImageState state)
{
    if (state == state_)
        return;
    state_ = state;
    if (Active())
        statePending_ = true;
    else
        phase_ = state == bsImpulse ? 0.0 : 1.0 / pulseRelation_;
    switch (blinkType_) {
    case btAll:
        setVisible(state == bsImpulse);
        break;
    case btBackground:
        SetTransparent(state == bsPause);
        break;
    case btPicture:
        break;
    }
}

void TBlinkImage::BeforeRecalcBounds()
{
    if (Speed() == 0.0)
        return;
    phase_ += Step();
    if (phase_ >= 1.0 / pulseRelation_ - kPhaseMargin && state_ == bsImpulse)
        SetState(bsPause);
    if (phase_ >= 1.0 - kPhaseMargin) {
        phase_ = 0.0;
        SetState(bsImpulse);
    }
}

void TBlinkImage::AfterRedraw()
{
    if (!statePending_)
        return;
    statePending_ = false;
    Notify(OnStateChange);
}

} // namespace display
